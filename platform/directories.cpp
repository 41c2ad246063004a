#include "platform/directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace quill {

std::string RunningProgramDirectory() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  const std::string path(buffer, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

bool IsDirectory(std::string_view path) {
  struct stat st {};
  return ::stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int MakeDirectories(std::string_view path) {
  const std::string full(path);
  if (full.empty()) return error::kBadFileName;
  // Each prefix ending before a slash is made in turn, so "a/b/c" works on an empty disk.
  for (size_t slash = full.find('/', 1);; slash = full.find('/', slash + 1)) {
    const std::string part = full.substr(0, slash);
    if (!part.empty() && !IsDirectory(part) && ::mkdir(part.c_str(), 0755) != 0 &&
        errno != EEXIST) {
      return ErrorNumberFromErrno(errno);
    }
    if (slash == std::string::npos) break;
  }
  return IsDirectory(full) ? 0 : error::kPathNotFound;
}

int ChangeDirectory(std::string_view path) {
  const std::string name(path);
  return ::chdir(name.c_str()) == 0 ? 0 : ErrorNumberFromErrno(errno);
}

int CreateNewFile(std::string_view name, std::string_view contents) {
  constexpr int kFileAlreadyExists = 58;
  if (FileExistsNoCase(name)) return kFileAlreadyExists;
  const std::string path(name);
  // O_EXCL: if another program made the file in the meantime, it is left as that program wrote it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST ? kFileAlreadyExists : ErrorNumberFromErrno(errno);
  int result = 0;
  for (size_t done = 0; done < contents.size();) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      result = ErrorNumberFromErrno(errno);
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (result == 0 && ::fsync(fd) != 0) result = ErrorNumberFromErrno(errno);
  if (::close(fd) != 0 && result == 0) result = ErrorNumberFromErrno(errno);
  // A file that could not be written whole is removed, so the next run makes it again.
  if (result != 0) ::unlink(path.c_str());
  return result;
}

}  // namespace quill
