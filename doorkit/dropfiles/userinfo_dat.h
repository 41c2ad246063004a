// USERINFO.DAT, up to 19 lines; the writer always writes 19. It comes with a DOOR.SYS
// in the same directory, read first; USERINFO.DAT's values then replace DOOR.SYS's, and only
// USERINFO.DAT is written back.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/caller_record.h"
#include "doorkit/caller_terminal.h"
#include "doorkit/dropfiles/read_context.h"

namespace quill {

inline constexpr int kUserInfoLocation = 75;

/// The path of the DOOR.SYS read before USERINFO.DAT: the last 12 characters (the name
/// USERINFO.DAT) replaced by "DOOR.SYS".
std::string CompanionDoorSysPath(const std::string& userInfoPath);

/// Fills the caller record from the file's bytes (after DOOR.SYS); sets dropFileKind kUserinfoDat.
DropReadResult ParseUserInfo(std::string_view contents, CallerRecord& c, DropReadContext& context);

/// The file as written back from the record.
std::string FormatUserInfo(const CallerRecord& c, const CallerTerminal& terminal);

}  // namespace quill
