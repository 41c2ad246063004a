/*
 * Opens a game directory once and joins file names onto its kept path.
 */
#include "gamedir/game_directory.h"

#include "platform/directories.h"

namespace quill {

int GameDirectory::Open(std::string_view path, GameDirectory& directory) {
  // Kept as given first, so a failed open still names it.
  directory.folder_ = path.empty() ? "." : std::string(path);
  std::string absolute;
  if (const int error = OpenDirectoryPath(path, absolute); error != 0) return error;
  directory.folder_ = std::move(absolute);
  return 0;
}

std::string GameDirectory::File(std::string_view name) const {
  return PathInFolder(folder_, name);
}

}  // namespace quill
