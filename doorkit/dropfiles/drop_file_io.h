// The file side of the drop-file readers and writers: reading the file with the board's
// "Error reading System File!!" check, handing a reader's verdict to the error trap, and
// rewriting a drop file in one piece (a temporary file renamed over the old one).
#pragma once

#include <string>

#include "doorkit/dropfiles/read_context.h"

namespace quill {

struct Door;

/// The reader's context for this door: the start-up clock, the configured path, DOOR_LINK and
/// the platform's socket check.
DropReadContext MakeReadContext(Door& door);

/// The bytes of the drop file at `path`. When it cannot be read: the local screen is cleared,
/// the bell sounds, "Error reading System File!!" shows at row 19, column 20 for 4 seconds or
/// until a local key, then the error trap ends the program (53 for a missing file).
std::string ReadDropFileBytes(Door& door, const std::string& path, int location);

/// The local screen's read error: cleared, the bell, `message` at row 19, column 20 in light
/// red for 4 seconds or until a local key; then the error trap with the error and the detail.
/// The sysop's terminal is opened for it at once (unless the caller is on the standard streams).
[[noreturn]] void DropFileReadError(Door& door, const std::string& message, int location, int error,
                                    const std::string& detail);

/// Carries the link a reader found into the door unless DOOR_LINK names one; a reader's fault
/// ends in the error trap with the file named.
void FinishDropFileRead(Door& door, const DropReadContext& context, const DropReadResult& result,
                        int location, const std::string& path);

/// Replaces the drop file's contents at once; a failure ends in the error trap.
void RewriteDropFile(Door& door, const std::string& path, const std::string& contents,
                     int location);

}  // namespace quill
