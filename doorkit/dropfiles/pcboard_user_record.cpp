// The caller's record of PCBoard's user file (see pcboard_user_record.h).
#include "doorkit/dropfiles/pcboard_user_record.h"

#include "doorkit/dropfiles/binary_fields.h"
#include "doorkit/dropfiles/text_lines.h"
#include "platform/files.h"

namespace quill {
namespace {

// Counted from 1, as DropLines numbers lines.
constexpr int kUserFileLine = 29;

// YYMMDD becomes MM-DD-YY.
std::string CallDateOfFile(const std::string& yymmdd) {
  // "940315" becomes "03-15-94". Left and After never fail, so a short text just gives shorter
  // parts.
  return Left(After(yymmdd, 2), 2) + "-" + Left(After(yymmdd, 4), 2) + "-" + Left(yymmdd, 2);
}

// MM-DD-YY becomes YYMMDD again.
std::string FileDateOfCallDate(const std::string& mmddyy) {
  // "03-15-94" becomes "940315" again, the inverse of CallDateOfFile as long as the date keeps its
  // MM-DD-YY shape.
  return Right(mmddyy, 2) + Left(mmddyy, 2) + Left(After(mmddyy, 3), 2);
}

}  // namespace

int UserFileOfPcboardDat(std::string_view contents, std::string& path) {
  const DropLines lines(contents);
  if (!lines.Has(kUserFileLine) || lines[kUserFileLine].empty()) return error::kInputPastEnd;
  path = lines[kUserFileLine];
  return 0;
}

void ParseUserFileRecord(std::string_view record, CallerRecord& c, DropFileKind kind) {
  c.lastCallDate = CallDateOfFile(GetRawText(record, 87, 6));
  c.expirationDate = GetText(record, 185, 6);
  // For USERS.SYS only the two dates above come from this record.
  if (kind != DropFileKind::kPcboardSys) return;
  c.city = GetText(record, 25, 24);
  c.dataPhone = GetText(record, 61, 13);
  c.homePhone = GetText(record, 74, 13);
  c.expertMode = GetText(record, 98, 1);
  c.protocol = GetText(record, 99, 1);
  c.securityLevel = GetByte(record, 107);
  c.timesOn = GetInt16(record, 108);
  c.pageLength = GetByte(record, 110);
  c.uploads = GetInt16(record, 111);
  c.downloads = GetInt16(record, 113);
  c.comment = GetText(record, 123, 30);
}

std::string FormatUserFileRecord(const CallerRecord& c, std::string record) {
  PutText(record, 25, 24, c.city);
  PutText(record, 61, 13, c.dataPhone);
  PutText(record, 74, 13, c.homePhone);
  // Converted back from the MM-DD-YY form the reader made.
  PutText(record, 87, 6, FileDateOfCallDate(c.lastCallDate));
  PutText(record, 98, 1, c.expertMode);
  PutText(record, 99, 1, c.protocol);
  // Only the low byte is stored: a level of 256 writes 0.
  PutByte(record, 107, static_cast<std::uint8_t>(c.securityLevel & 0xFF));
  PutInt16(record, 108, c.timesOn);
  PutByte(record, 110, static_cast<std::uint8_t>(c.pageLength & 0xFF));
  PutInt16(record, 111, c.uploads);
  PutInt16(record, 113, c.downloads);
  PutText(record, 123, 30, c.comment);
  PutText(record, 185, 6, c.expirationDate);
  return record;
}

std::int16_t ExpirationDayNumber(const std::string& yymmdd) {
  static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const long long year = Number32(Left(yymmdd, 2));
  const int month = Number32(Left(After(yymmdd, 2), 2));
  const long long day = Number32(Left(After(yymmdd, 4), 2));
  // Example: for "940315", 94 × 36525 / 100 = 34333 (remainder dropped), plus 15 plus 59 for
  // January and February, gives 34407, which the 16-bit store turns into -31129. A month outside 1
  // to 12 adds nothing.
  const long long number =
      year * 36525 / 100 + day + (month >= 1 && month <= 12 ? kDaysBefore[month - 1] : 0);
  // The board keeps the day number in 16 bits: days from 1990 on pass 32767 and wrap, as there.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(number & 0xFFFF));
}

}  // namespace quill
