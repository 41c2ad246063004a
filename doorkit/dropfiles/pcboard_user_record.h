// The caller's record in PCBoard's user file (the path is line 29 of PCBOARD.DAT): 400-byte
// records, the caller's at userRecord counting from 1. The fields the door uses (offsets from
// 0, int16 little-endian, texts blank-padded, dates YYMMDD):
//    25 24 city            61 13 data phone       74 13 home phone     87  6 last call date
//    98  1 expert mode     99  1 protocol        101  6 carried date  107  1 security level
//   108  2 number of calls 110  1 page length    111  2 uploads       113  2 downloads
//   123 30 comment         185  6 expiration date
// PCBOARD.SYS reads them all; USERS.SYS (which gives the rest) only the two dates. Both write back
// every one of them; the other bytes of the record stay as read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "doorkit/caller_record.h"

namespace quill {

inline constexpr size_t kUserFileRecordSize = 400;

/// The user file's path as PCBOARD.DAT names it: line 29, trimmed. Returns 0, or 62 when the
/// file has no such line or it is empty.
int UserFileOfPcboardDat(std::string_view contents, std::string& path);

/// Fills the caller record from the caller's user-file record, for PCBOARD.SYS or USERS.SYS.
void ParseUserFileRecord(std::string_view record, CallerRecord& c, DropFileKind kind);

/// The record as written back: `record` (as read) with the door's fields replaced.
std::string FormatUserFileRecord(const CallerRecord& c, std::string record);

/// PCBoard's day number of a YYMMDD date: YY × 36525 / 100 (remainder dropped) + DD + the days
/// of the months before MM; kept in 16 bits as the board stores it.
std::int16_t ExpirationDayNumber(const std::string& yymmdd);

}  // namespace quill
