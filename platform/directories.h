// Directories for the installation tools: where the running program lies (its data travels
// beside it), whether a directory exists, making one, and the names of the files in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill {

/// The directory that holds the running executable, or "" when it cannot be told.
std::string RunningProgramDirectory();

/// True when `path` names an existing directory.
bool IsDirectory(std::string_view path);

/// Creates a directory and any missing parents (mode 0755 less umask). An existing directory is
/// fine. Returns 0 or an error number of the error trap.
int MakeDirectories(std::string_view path);

/// The names of the regular files directly inside `path`, sorted. Returns 0 or an error number.
int ListFiles(std::string_view path, std::vector<std::string>& names);

}  // namespace quill
