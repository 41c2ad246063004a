#include "platform/game_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files.h"

namespace quill {

int GameDirectory::Open(std::string_view path, GameDirectory& directory) {
  const std::string name(path);
  directory.folder_ = name.empty() ? "." : name;
  // An empty path names no directory, as for a change of directory.
  char* resolved = name.empty() ? nullptr : ::realpath(name.c_str(), nullptr);
  if (name.empty()) errno = ENOENT;
  if (resolved == nullptr) return ErrorNumberFromErrno(errno);
  std::string absolute = resolved;
  std::free(resolved);
  // The same verdicts a change into the directory would give.
  struct stat info {};
  if (::stat(absolute.c_str(), &info) != 0) return ErrorNumberFromErrno(errno);
  if (!S_ISDIR(info.st_mode)) return ErrorNumberFromErrno(ENOTDIR);
  if (::access(absolute.c_str(), X_OK) != 0) return ErrorNumberFromErrno(errno);
  directory.folder_ = std::move(absolute);
  return 0;
}

std::string GameDirectory::File(std::string_view name) const {
  if (!name.empty() && name.front() == '/') return std::string(name);
  if (folder_ == ".") return std::string(name);
  if (folder_.back() == '/') return folder_ + std::string(name);
  return folder_ + "/" + std::string(name);
}

}  // namespace quill
