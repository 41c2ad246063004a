// File helpers: names matched without regard to case (DOS names in configurations and drop files
// meet Linux file systems), whole-file rewrites that never leave a file half written, appends of
// whole lines, and operating-system errors turned into the error numbers of the error trap.
//
// Error style of the project: an operation that can fail returns an error number (0 = success)
// from the error trap's table; the door passes non-zero numbers to ErrorTrap.
#pragma once

#include <string>
#include <string_view>

#include "platform/errors.h"

namespace quill {

/// Maps an errno value to the error trap's number (ENOENT 53, ENOTDIR 76, ENOSPC 61, EACCES 70,
/// EIO 57, EINVAL 5; anything else 57).
int ErrorNumberFromErrno(int errnoValue);

/// Turns a name as a board or sysop wrote it into the name of an existing file: backslashes
/// become slashes, a drive letter ("C:") is dropped when the path does not exist as written, and
/// each part is matched without regard to case. When nothing matches, the name is returned with
/// only the slashes changed, so the caller's open fails with "file not found".
std::string ResolvePath(std::string_view name);

/// True when ResolvePath finds an existing regular file.
bool FileExistsNoCase(std::string_view name);

/// Reads a whole file. Returns 0 or an error number.
int ReadWholeFile(std::string_view name, std::string& contents);

/// The most a text file from the board or the sysop (a drop file, a configuration file) can hold.
inline constexpr size_t kMaxTextFileBytes = 64 * 1024;

/// Reads a whole text file from the board or the sysop. A name that is no regular file (a FIFO
/// would block the open, a device would never end) or a file larger than kMaxTextFileBytes is
/// refused with 54 before anything is read into memory (`most` sets another limit for a file
/// known to be larger). Returns 0 or an error number.
int ReadTextFile(std::string_view name, std::string& contents, size_t most = kMaxTextFileBytes);

/// 0 when the name (matched without regard to case) is a regular file; 54 when it is something
/// else; the open's error number (53 when missing) otherwise.
int CheckRegularFile(std::string_view name);

/// Replaces a file's contents at once: writes a temporary file beside it, flushes it and renames
/// it over the old one, so a reader sees the old file or the new one, never a part. The
/// temporary file has no name until it is whole (where the file system allows), so a process
/// killed while writing leaves nothing behind.
/// An existing file keeps its real name (matched without regard to case). A symbolic link stays a
/// link: its target is replaced (the temporary file lies beside the target). Returns 0 or an
/// error number.
/// A scratch file (a hand-over or work file that is made anew at every use and never kept) is
/// not flushed to the disk first: a flush would only keep other nodes waiting.
enum class Durability { Flushed, Scratch };
int RewriteFile(std::string_view name, std::string_view contents,
                Durability durability = Durability::Flushed);

/// RewriteFile for a file in a folder the program keeps for itself, under a name it made: the
/// name is taken exactly as given, without the search for another spelling of it (a read of the
/// whole folder for every new file, which makes filling a folder of thousands slow).
int RewriteOwnFile(const std::string& path, std::string_view contents,
                   Durability durability = Durability::Flushed);

/// Gives the file `existing`, which holds `contents`, the further name `path` (a hard link: no
/// second copy of the bytes is written). Where the file system cannot, or `path` is taken, the
/// contents are written there as a scratch file instead. Returns 0 or an error number.
int LinkOrWriteOwnFile(const std::string& existing, const std::string& path,
                       std::string_view contents);

/// Flushes everything written to the file system that holds `path` (its files' contents and its
/// directories' names) to the disk: one wait for many files written as scratch, where a flush of
/// each would wait once per file. Returns 0 or an error number.
int FlushFileSystemOf(std::string_view path);

/// Appends bytes with one write to a file opened for appending (created when missing), so lines
/// from several processes never interleave. Returns 0 or an error number.
int AppendToFile(std::string_view name, std::string_view bytes);

/// Appends bytes to a file that is regular or missing (created then); anything else, such as a
/// FIFO whose open would wait for a reader, is refused with 54 without waiting. Returns 0 or an
/// error number.
int AppendToRegularFile(std::string_view name, std::string_view bytes);

/// How many seconds ago the file was last changed (0 for a time ahead of the clock). Returns 0 or
/// an error number.
int FileAgeSeconds(std::string_view name, long& seconds);

/// Deletes a file, matched without regard to case. Returns 0, or an error number
/// (53 when it does not exist).
int DeleteFile(std::string_view name);

}  // namespace quill
