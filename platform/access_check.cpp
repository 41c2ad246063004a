/*
 * Answers the server check's questions through POSIX calls. It uses access() for read and write
 * rights, a trial bind for whether an address is held, and the password database for user names
 * and root's home. RunAsUser forks a child that takes on the named user's groups and ids before
 * running the given work. The parent waits for that child and returns its exit status.
 */
#include "platform/access_check.h"

#include <grp.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace quill {

bool CanRead(const std::string& path) {
  // access() tests with the real user and group ids, not the effective ones.
  return ::access(path.c_str(), R_OK) == 0;
}

bool CanWrite(const std::string& path) {
  return ::access(path.c_str(), W_OK) == 0;
}

bool AddressInUse(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  // A host that cannot be resolved is reported as not in use.
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return false;
  bool inUse = false;
  for (addrinfo* a = found; a != nullptr && !inUse; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // As the server binds: a port left in TIME_WAIT by its last run is not "in use".
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Only EADDRINUSE counts, so any other bind failure leaves the address reported free; one held
    // address among those resolved is enough.
    inUse = ::bind(fd, a->ai_addr, a->ai_addrlen) != 0 && errno == EADDRINUSE;
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return inUse;
}

std::string CurrentUserName() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result) != 0 ||
      result == nullptr)
    return "";
  return entry.pw_name;
}

bool RunningAsRoot() {
  return ::geteuid() == 0;
}

std::string OwnerName(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return "";
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  if (::getpwuid_r(info.st_uid, &entry, buffer.data(), buffer.size(), &result) != 0 ||
      result == nullptr)
    return std::to_string(info.st_uid);
  return entry.pw_name;
}

std::string RootHome() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  // A missing or relative home entry falls back to "/root".
  if (::getpwuid_r(0, &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr ||
      entry.pw_dir == nullptr || entry.pw_dir[0] != '/')
    return "/root";
  return entry.pw_dir;
}

int RunAsUser(const std::string& user, const std::function<int()>& work, std::string& error) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  if (::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &result) != 0 ||
      result == nullptr) {
    error = "there is no user " + user;
    return -1;
  }
  // Flushing before fork keeps buffered output from being written twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    error = "cannot start a process";
    return -1;
  }
  if (child == 0) {
    // Groups and the group id are set before the user id, because once the user id is dropped the
    // child can no longer change them.
    if (::initgroups(entry.pw_name, entry.pw_gid) != 0 || ::setgid(entry.pw_gid) != 0 ||
        ::setuid(entry.pw_uid) != 0) {
      std::fprintf(stderr, "cannot run as %s\n", user.c_str());
      ::_exit(125);
    }
    // _exit below skips atexit handlers and static destructors in the child, so the flush before
    // it is what writes the work's buffered output.
    const int status = work();
    std::fflush(nullptr);
    ::_exit(status);
  }
  int status = 0;
  // A wait interrupted by a signal is retried.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      error = "lost the process run as " + user;
      return -1;
    }
  }
  // Exit status 125 is the child's sign that switching users failed; a `work` that itself returns
  // 125 is read the same way.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 125) {
    error = "cannot run as " + user;
    return -1;
  }
  // A child ended by a signal gives 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace quill
