// DOOR32.SYS, the drop file of boards that hand the door an open connection, read
// only, 11 lines:
//   1 comm type (0 local, 1 serial, 2 telnet)   2 comm or socket handle   3 connect rate
//   4 the board's software name and version     5 user record (1-based)   6 real name
//   7 alias   8 security level   9 minutes left   10 emulation (0 ASCII, 1 ANSI, 2 Avatar,
//   3 RIP, 4 Max Graphics)   11 node
// Type 0 is a local call unless DOOR_LINK names the caller's link (boards that start doors on
// standard input write 0 with handle -1 or 0). Types 1 and 2 name an inherited descriptor; a
// telnet handle must be an open socket. With DOOR_LINK set the handle is not looked at: some
// boards write type 2 with handle -1 and start the door on a pseudo-terminal.
#pragma once

#include <string_view>

#include "doorkit/caller_record.h"
#include "doorkit/dropfiles/read_context.h"

namespace quill {

inline constexpr int kDoor32Location = 32;

/// Fills the caller record from the file's bytes; sets dropFileKind kDoor32Sys and the context's
/// ANSI flag (the emulation).
DropReadResult ParseDoor32(std::string_view contents, CallerRecord& c, DropReadContext& context);

}  // namespace quill
