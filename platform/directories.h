// Directories and files for the installation and sysop's tools: where the running program lies
// (its data travels beside it), whether a directory exists, making one, working in one, and
// creating a file only when it does not exist yet.
#pragma once

#include <string>
#include <string_view>

namespace quill {

/// The directory that holds the running executable, or "" when it cannot be told.
std::string RunningProgramDirectory();

/// Makes `path` the working directory. Returns 0 or an error number of the error trap.
int ChangeDirectory(std::string_view path);

/// True when `path` names an existing directory.
bool IsDirectory(std::string_view path);

/// Creates a directory and any missing parents (mode 0755 less umask). An existing directory is
/// fine. Returns 0 or an error number of the error trap.
int MakeDirectories(std::string_view path);

/// Creates a file that must not exist yet and writes `contents` into it; an existing file (of any
/// case of the name) is never touched. Returns 0, 58 when the file exists, or an error number.
int CreateNewFile(std::string_view name, std::string_view contents);

}  // namespace quill
