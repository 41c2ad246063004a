// Directories and files for the installation and sysop's tools: where the running program lies
// (its data travels beside it), whether a directory exists, making one, and creating a file
// only when it does not exist yet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill {

/// The directory that holds the running executable, or "" when it cannot be told.
std::string RunningProgramDirectory();

/// The absolute form of an existing path (links resolved), or "" when it cannot be found.
std::string AbsolutePath(std::string_view path);

/// Opens the directory at `path` for a program to work in (a relative path is read from the
/// working directory, now): `absolute` gets its absolute form. Returns 0, or the error number a
/// change into it would give (53 missing, 76 not a directory, 70 not searchable).
int OpenDirectoryPath(std::string_view path, std::string& absolute);

/// The path of `name` (a file or folder, possibly below a folder: "league/held") inside
/// `folder`: `name` alone when the folder is "." (the working directory, named relatively), and
/// an absolute name stays as it is.
std::string PathInFolder(std::string_view folder, std::string_view name);

/// The absolute form of a path that need not exist yet: from the working directory, with "." and
/// ".." and doubled or trailing slashes taken out by their names alone (links are not resolved).
std::string NormalAbsolutePath(std::string_view path);

/// True when `path` names an existing directory.
bool IsDirectory(std::string_view path);

/// Creates a directory and any missing parents (mode 0755 less umask). An existing directory is
/// fine. Returns 0 or an error number of the error trap.
int MakeDirectories(std::string_view path);

/// Creates a file that must not exist yet and writes `contents` into it; an existing file (of any
/// case of the name) is never touched. `mode` is the new file's permissions (less the umask);
/// 0600 keeps a secret from every other user from the start. Returns 0, 58 when the file exists,
/// or an error number.
int CreateNewFile(std::string_view name, std::string_view contents, unsigned mode = 0644);

/// Creates a key file as CreateNewFile does with mode 0600, for the maker alone, except in a
/// folder that gives its files another group than the maker's (a set-group-ID folder, as the
/// package makes /etc/quillmoor for the door server's group): there that group may read it too
/// (0640), so a key root makes for a service is readable by the service. Returns as
/// CreateNewFile.
int CreateNewKeyFile(std::string_view name, std::string_view contents);

/// The names of the regular files directly in `directory` (no subdirectories, no links to
/// directories), sorted bytewise. Returns 0 or an error number.
int ListFiles(std::string_view directory, std::vector<std::string>& names);

/// What tells this folder from a copy of it: "<inode> <absolute path>", which a copy (also one
/// at the same path on another machine), a restored backup or a move changes, and a reboot or a
/// new host name does not. "" when the folder cannot be found.
std::string FolderIdentity(std::string_view path);

/// The names of the folders directly in `directory` (no links to folders), sorted bytewise.
/// Returns 0 or an error number.
int ListFolders(std::string_view directory, std::vector<std::string>& names);

/// Moves a file to a new name (across file systems by a copy); a file already at `to` is never
/// replaced (58). Returns 0 or an error number.
int MoveFileNoReplace(std::string_view from, std::string_view to);

}  // namespace quill
