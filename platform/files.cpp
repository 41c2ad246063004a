#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <string>

namespace quill {
namespace {

bool Exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of `directory` whose name equals `part` without regard to case, or "" when none.
std::string MatchEntry(const std::string& directory, const std::string& part) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return "";
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, part.c_str()) == 0) {
      found = entry->d_name;
      if (found == part) break;  // an exact match wins over a case-folded one
    }
  }
  ::closedir(dir);
  return found;
}

// Six letters and digits for a temporary name.
std::string RandomSuffix() {
  static const char kCharacters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    const unsigned long mix = static_cast<unsigned long>(::getpid()) * 2654435761UL ^
                              static_cast<unsigned long>(::time(nullptr));
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(mix >> (i * 5));
  }
  std::string suffix;
  for (unsigned char byte : bytes) suffix += kCharacters[byte % (sizeof kCharacters - 1)];
  return suffix;
}

std::string JoinPath(const std::string& directory, const std::string& part) {
  if (directory.empty()) return part;
  return directory.back() == '/' ? directory + part : directory + "/" + part;
}

// The existing path that matches `path` part by part without regard to case, or "" when none.
std::string MatchPath(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  std::string built = path[0] == '/' ? "/" : "";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    const std::string candidate = JoinPath(built, part);
    if (part == "." || part == ".." || Exists(candidate)) {
      built = candidate;
      continue;
    }
    const std::string match = MatchEntry(built.empty() ? "." : built, part);
    if (match.empty()) return "";
    built = JoinPath(built, match);
  }
  return built;
}

int WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorNumberFromErrno(errno);
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

int ErrorNumberFromErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT: return error::kFileNotFound;
    case ENOTDIR: return error::kPathNotFound;
    case ENOSPC:
    case EDQUOT: return error::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP: return error::kPermissionDenied;  // a link where a file is written in place
    case EINVAL: return error::kIllegalFunctionCall;
    case ENAMETOOLONG: return error::kBadFileName;
    case EISDIR: return error::kPathFileAccessError;
    default: return error::kDeviceIoError;
  }
}

std::string ResolvePath(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::string match = MatchPath(path);
  if (!match.empty()) return match;
  // A DOS drive letter ("C:/PCB/..."): try the rest as an absolute, then as a relative path.
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    const std::string rest = path.substr(2);
    match = MatchPath(rest);
    if (!match.empty()) return match;
    if (!rest.empty() && rest[0] == '/') {
      match = MatchPath(rest.substr(1));
      if (!match.empty()) return match;
    }
  }
  return path;
}

bool FileExistsNoCase(std::string_view name) {
  struct stat st{};
  return ::stat(ResolvePath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int ReadWholeFile(std::string_view name, std::string& contents) {
  contents.clear();
  const std::string path = ResolvePath(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ErrorNumberFromErrno(errno);
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int result = ErrorNumberFromErrno(errno);
      ::close(fd);
      return result;
    }
    if (n == 0) break;
    contents.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return 0;
}

int ReadTextFile(std::string_view name, std::string& contents, size_t most) {
  contents.clear();
  const std::string path = ResolvePath(name);
  // Non-blocking, so that opening a FIFO returns at once and fstat can refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ErrorNumberFromErrno(errno);
  struct stat st{};
  int result = ::fstat(fd, &st) != 0 ? ErrorNumberFromErrno(errno) : 0;
  if (result == 0 && (!S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(most)))
    result = error::kBadFileMode;
  char buffer[8192];
  while (result == 0) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = ErrorNumberFromErrno(errno);
    if (n <= 0) break;
    contents.append(buffer, static_cast<size_t>(n));
    if (contents.size() > most) result = error::kBadFileMode;  // grew while read
  }
  ::close(fd);
  if (result != 0) contents.clear();
  return result;
}

int CheckRegularFile(std::string_view name) {
  struct stat st{};
  if (::stat(ResolvePath(name).c_str(), &st) != 0) return ErrorNumberFromErrno(errno);
  return S_ISREG(st.st_mode) ? 0 : error::kBadFileMode;
}

int RewriteFile(std::string_view name, std::string_view contents, Durability durability) {
  std::string path = ResolvePath(name);
  // A board that keeps its drop file behind a symbolic link must find the new contents there.
  struct stat link{};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* target = ::realpath(path.c_str(), nullptr)) {
      path = target;
      std::free(target);
    }
  }
  return RewriteOwnFile(path, contents, durability);
}

int RewriteOwnFile(const std::string& path, std::string_view contents, Durability durability) {
  // The new contents are written and flushed into a file without a name, which gets its
  // temporary name only just before the rename: a process killed while it writes leaves no
  // temporary file behind. Where the file system has no unnamed files, a named temporary file
  // is written instead.
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  bool unnamed = true;
  int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  std::string temporary = path + ".XXXXXX";
  if (fd < 0) {
    unnamed = false;
    fd = ::mkstemp(temporary.data());
    if (fd < 0) return ErrorNumberFromErrno(errno);
  }
  struct stat old{};
  // Keep the permissions of the file being replaced; a new file gets the usual 0644 less umask.
  if (::stat(path.c_str(), &old) == 0) {
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  int result = WriteAll(fd, contents);
  if (result == 0 && durability == Durability::Flushed && ::fsync(fd) != 0)
    result = ErrorNumberFromErrno(errno);
  bool named = !unnamed;  // the temporary name is this call's own
  if (result == 0 && unnamed) {
    // A name for the finished file, then at once the rename over the old one.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; !named; ++attempt) {
      temporary = path + "." + RandomSuffix();
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        named = true;
      } else if (errno != EEXIST || attempt == 9) {
        result = ErrorNumberFromErrno(errno);
        break;
      }
    }
  }
  // The rename follows the link at once; the descriptor is closed after it.
  if (result == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
    result = ErrorNumberFromErrno(errno);
  if (result != 0 && named) ::unlink(temporary.c_str());
  if (::close(fd) != 0 && result == 0) result = ErrorNumberFromErrno(errno);
  return result;
}

int LinkOrWriteOwnFile(const std::string& existing, const std::string& path,
                       std::string_view contents) {
  // A symbolic link is followed: the new name is one of the file it leads to.
  if (::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return 0;
  return RewriteOwnFile(path, contents, Durability::Scratch);
}

int FlushFileSystemOf(std::string_view path) {
  const int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ErrorNumberFromErrno(errno);
  int result = ::syncfs(fd) != 0 ? ErrorNumberFromErrno(errno) : 0;
  if (::close(fd) != 0 && result == 0) result = ErrorNumberFromErrno(errno);
  return result;
}

int AppendToFile(std::string_view name, std::string_view bytes) {
  const std::string path = ResolvePath(name);
  // A log is appended to as itself, never through a link in its place.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return ErrorNumberFromErrno(errno);
  int result = WriteAll(fd, bytes);
  if (::close(fd) != 0 && result == 0) result = ErrorNumberFromErrno(errno);
  return result;
}

int AppendToRegularFile(std::string_view name, std::string_view bytes) {
  const std::string path = ResolvePath(name);
  // Non-blocking: opening a FIFO without a reader fails at once (ENXIO) instead of waiting.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return errno == ENXIO ? error::kBadFileMode : ErrorNumberFromErrno(errno);
  struct stat st{};
  int result = ::fstat(fd, &st) != 0 ? ErrorNumberFromErrno(errno) : 0;
  if (result == 0 && !S_ISREG(st.st_mode)) result = error::kBadFileMode;
  if (result == 0) result = WriteAll(fd, bytes);
  if (::close(fd) != 0 && result == 0) result = ErrorNumberFromErrno(errno);
  return result;
}

int FileAgeSeconds(std::string_view name, long& seconds) {
  struct stat st{};
  if (::stat(ResolvePath(name).c_str(), &st) != 0) return ErrorNumberFromErrno(errno);
  const std::time_t now = std::time(nullptr);
  seconds = now > st.st_mtime ? static_cast<long>(now - st.st_mtime) : 0;
  return 0;
}

int DeleteFile(std::string_view name) {
  const std::string path = ResolvePath(name);
  if (::unlink(path.c_str()) != 0) return ErrorNumberFromErrno(errno);
  return 0;
}

}  // namespace quill
