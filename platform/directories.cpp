#include "platform/directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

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

std::string AbsolutePath(std::string_view path) {
  char* resolved = ::realpath(std::string(path).c_str(), nullptr);
  if (resolved == nullptr) return "";
  std::string absolute = resolved;
  std::free(resolved);
  return absolute;
}

int OpenDirectoryPath(std::string_view path, std::string& absolute) {
  const std::string name(path);
  // An empty path names no directory, as for a change of directory.
  char* resolved = name.empty() ? nullptr : ::realpath(name.c_str(), nullptr);
  if (name.empty()) errno = ENOENT;
  if (resolved == nullptr) return ErrorNumberFromErrno(errno);
  std::string found = resolved;
  std::free(resolved);
  // The same verdicts a change into the directory would give.
  struct stat info {};
  if (::stat(found.c_str(), &info) != 0) return ErrorNumberFromErrno(errno);
  if (!S_ISDIR(info.st_mode)) return ErrorNumberFromErrno(ENOTDIR);
  if (::access(found.c_str(), X_OK) != 0) return ErrorNumberFromErrno(errno);
  absolute = std::move(found);
  return 0;
}

std::string PathInFolder(std::string_view folder, std::string_view name) {
  if (!name.empty() && name.front() == '/') return std::string(name);
  if (folder == ".") return std::string(name);
  if (!folder.empty() && folder.back() == '/') return std::string(folder) + std::string(name);
  return std::string(folder) + "/" + std::string(name);
}

std::string NormalAbsolutePath(std::string_view path) {
  std::error_code failed;
  std::string normal =
      std::filesystem::absolute(std::filesystem::path(path), failed).lexically_normal().string();
  if (failed) return std::string(path);
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

int CreateNewFile(std::string_view name, std::string_view contents, unsigned mode) {
  if (FileExistsNoCase(name)) return error::kFileAlreadyExists;
  const std::string path(name);
  // O_EXCL: if another program made the file in the meantime, it is left as that program wrote it.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return errno == EEXIST ? error::kFileAlreadyExists : ErrorNumberFromErrno(errno);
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

int CreateNewKeyFile(std::string_view name, std::string_view contents) {
  if (const int failed = CreateNewFile(name, contents, 0600)) return failed;
  const std::string path(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && st.st_gid != ::getegid() &&
      ::chmod(path.c_str(), 0640) != 0) {
    return ErrorNumberFromErrno(errno);
  }
  return 0;
}

namespace {

// The names of the entries of one kind (regular files, or folders) directly in `directory`.
int ListEntries(std::string_view directory, std::vector<std::string>& names, bool folders) {
  names.clear();
  const std::string path(directory.empty() ? "." : directory);
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return ErrorNumberFromErrno(errno);
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    struct stat st {};
    // lstat: a link is not followed out of the folder.
    if (name == "." || name == "..") continue;
    if (::lstat((path + "/" + name).c_str(), &st) == 0 &&
        (folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)))
      names.push_back(name);
  }
  ::closedir(folder);
  std::sort(names.begin(), names.end());
  return 0;
}

}  // namespace

std::string FolderIdentity(std::string_view path) {
  const std::string absolute = AbsolutePath(path);
  struct stat st {};
  if (absolute.empty() || ::stat(absolute.c_str(), &st) != 0) return "";
  return std::to_string(st.st_ino) + " " + absolute;
}

int ListFiles(std::string_view directory, std::vector<std::string>& names) {
  return ListEntries(directory, names, false);
}

int ListFolders(std::string_view directory, std::vector<std::string>& names) {
  return ListEntries(directory, names, true);
}

int MoveFileNoReplace(std::string_view from, std::string_view to) {
  const std::string source(from);
  const std::string target(to);
  // A hard link fails when the target exists, so nothing there is ever overwritten.
  if (::link(source.c_str(), target.c_str()) != 0) {
    if (errno == EEXIST) return error::kFileAlreadyExists;
    if (errno != EXDEV) return ErrorNumberFromErrno(errno);
    // Another file system (a mailer's spool elsewhere): a whole new copy, then the original goes.
    std::string contents;
    if (const int error = ReadWholeFile(source, contents); error != 0) return error;
    if (const int error = CreateNewFile(target, contents); error != 0) return error;
  }
  if (::unlink(source.c_str()) != 0) return ErrorNumberFromErrno(errno);
  return 0;
}

}  // namespace quill
