#include "platform/directories.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
  struct stat st{};
  return ::stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int MakeDirectories(std::string_view path) {
  const std::string full(path);
  if (full.empty()) return error::kBadFileName;
  // Each prefix ending before a slash is made in turn, so "a/b/c" works on an empty disk.
  for (size_t slash = full.find('/', 1); ; slash = full.find('/', slash + 1)) {
    const std::string part = full.substr(0, slash);
    if (!part.empty() && !IsDirectory(part) && ::mkdir(part.c_str(), 0755) != 0 &&
        errno != EEXIST) {
      return ErrorNumberFromErrno(errno);
    }
    if (slash == std::string::npos) break;
  }
  return IsDirectory(full) ? 0 : error::kPathNotFound;
}

int ListFiles(std::string_view path, std::vector<std::string>& names) {
  names.clear();
  const std::string directory(path);
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return ErrorNumberFromErrno(errno);
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat st{};
    if (::stat((directory + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      names.push_back(name);
    }
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return 0;
}

}  // namespace quill
