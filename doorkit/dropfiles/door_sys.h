// DOOR.SYS, the most widespread text drop file: up to 52 lines. Also the companion
// read before USERINFO.DAT.
//
// Line 1 is the port ("COM1:"); port 0 means a local call unless the caller's link is named
// elsewhere: by DOOR_LINK, or by the line itself as "COM0:STDIO" (the caller on standard input)
// or "COM0:SOCKETn" (the caller on the inherited telnet socket n). The writer produces 32, 33 or
// 52 lines: 33 only when line 33 is not empty, 34 to 52 only when lines 33 and 34 both are not.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/caller_record.h"
#include "doorkit/caller_terminal.h"
#include "doorkit/dropfiles/read_context.h"

namespace quill {

inline constexpr int kDoorSysLocation = 30;

/// Fills the caller record from the file's bytes; sets dropFileKind kDoorSys.
DropReadResult ParseDoorSys(std::string_view contents, CallerRecord& c, DropReadContext& context);

/// The file as written back from the record.
std::string FormatDoorSys(const CallerRecord& c, const CallerTerminal& terminal);

}  // namespace quill
