// Reading the board's drop file at start-up and writing it back at the session end, by the row of
// its format in the table of formats (dropfiles/drop_file_formats.h).
#pragma once

#include <string>

#include "doorkit/caller_record.h"

namespace quill {

struct Door;

/// The kind of drop file a path names (tested on the end of the path, in any case), or kNone when
/// the name is not one the door knows.
DropFileKind DropFileKindOf(const std::string& path);

/// Reads the drop file named by caller.dropFilePath (configuration lines 5 and 6 first for
/// GTUSER.BBS). Returns false for an unknown name; failures to read end through the error trap.
bool ReadDropFile(Door& door);

/// Writes the drop file of caller.dropFileKind back. Returns false for a kind the door does not
/// know; kinds without a writer (GTUSER.BBS, DOOR32.SYS) write nothing and return true.
bool WriteDropFile(Door& door);

}  // namespace quill
