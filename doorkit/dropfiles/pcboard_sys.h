// PCBOARD.SYS (alone, or as the companion of USERS.SYS): one 128-byte record that
// PCBoard writes before it starts a door and reads back when it reloads. Offsets from 0,
// integers little-endian int16, texts blank-padded, flags "-1" / " 0":
//    0  2 local display flag        2  2 printer flag        4  2 page bell flag
//    6  2 caller alarm flag         8  1 exit flag (" ", "X" exit to DOS, "N")
//    9  2 error-corrected flag     11  1 graphics "Y"       12  1 carried
//   13  5 locked rate              18  5 connect rate ("LOCAL")
//   23  2 user-file record number  25 15 first name         40 12 password (alone)
//   52  2 logon minute             54  2 minutes used       56  5 logon time HH:MM
//   63  2 download limit (KB)      80  4 carried (alone)    84 25 full name (alone)
//  109  2 minutes left            111  1 node number       125  1 port digit ("0" none)
// The writer replaces the flags, the exit flag, graphics, minutes used, minutes left and (alone)
// the carried four characters; every other byte, and any byte after the record, goes back
// as it was read.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/caller_record.h"
#include "doorkit/dropfiles/read_context.h"

namespace quill {

inline constexpr size_t kPcbSysSize = 128;
inline constexpr int kPcbSysLocation = 50;

/// Fills the caller record from the file's bytes for PCBOARD.SYS alone (kind kPcboardSys) or
/// beside USERS.SYS (kUsersSys, which leaves the password, the minutes used and the full name to
/// USERS.SYS); sets dropFileKind. A file
/// shorter than the record is error 62.
DropReadResult ParsePcbSys(std::string_view contents, CallerRecord& c, DropFileKind kind);

/// The file as written back: `contents` (as read) with the door's fields replaced.
std::string FormatPcbSys(const CallerRecord& c, std::string contents, DropFileKind kind);

}  // namespace quill
