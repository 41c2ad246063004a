// USERS.SYS (PCBoard 14.5 and later): its first record describes the caller. The
// version (int16 at offset 0) chooses the layout: 258 bytes, or 285 from version 1500 on (with
// the alias). Texts are NUL-padded. Offsets from 0, integers little-endian:
//     0  2 version            39  1 (written as 1)       40 26 full name      66 25 city
//    91 13 password          104 14 data phone          118 14 home phone    134  6 time "HH:MM "
//   140  1 expert flag (1)   141  1 protocol            145  2 security level
//   147  2 number of calls   149  1 page length         150  2 uploads       152  2 downloads
//   158 31 comment           220  2 minutes (carried, the sysop's adjustment added on write)
//   222  2 expiration day number                         258  1 alias flag ("0" = none)
//   259 26 alias (285-byte layout)
// The carried fields (154, 226-237, 250 and 254, 32-bit ones included) go back as they were.
// Bytes after the first record (the board's further records) are never touched.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/caller_record.h"
#include "doorkit/dropfiles/read_context.h"
#include "platform/clock.h"

namespace quill {

inline constexpr size_t kUsersSysShortSize = 258;
inline constexpr size_t kUsersSysLongSize = 285;
inline constexpr int kUsersSysLongVersion = 1500;
inline constexpr int kUsersSysLocation = 52;

/// The record length the file's version asks for (258 or 285).
size_t UsersSysRecordSize(std::string_view contents);

/// Fills the caller record from the file's bytes. A file shorter than its version's layout is
/// error 62.
DropReadResult ParseUsersSys(std::string_view contents, CallerRecord& c);

/// The file as written back: `contents` (as read) with the door's fields replaced.
std::string FormatUsersSys(const CallerRecord& c, std::string contents, const ClockReading& now);

}  // namespace quill
