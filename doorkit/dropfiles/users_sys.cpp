// USERS.SYS reader and writer (see users_sys.h).
#include "doorkit/dropfiles/users_sys.h"

#include "doorkit/dropfiles/binary_fields.h"
#include "doorkit/dropfiles/pcboard_user_record.h"
#include "doorkit/dropfiles/text_lines.h"
#include "platform/files.h"

namespace quill {

// The version chooses the layout: 1500 or more gives 285 bytes, so 1450 gives 258.
size_t UsersSysRecordSize(std::string_view contents) {
  return GetInt16(contents, 0) >= kUsersSysLongVersion ? kUsersSysLongSize : kUsersSysShortSize;
}

DropReadResult ParseUsersSys(std::string_view contents, CallerRecord& c) {
  const size_t size = UsersSysRecordSize(contents);
  // The size is checked before any field is read, so a short file returns this error with the
  // record untouched.
  if (contents.size() < size)
    return {error::kInputPastEnd, "shorter than the " + NumberLine(static_cast<long long>(size)) +
                                      " bytes its version " + NumberLine(GetInt16(contents, 0)) +
                                      " needs"};
  // Every text of this file is NUL-padded, the telephone numbers included.
  c.userName = GetNulPaddedText(contents, 40, 26);
  c.city = GetNulPaddedText(contents, 66, 25);
  c.password = GetNulPaddedText(contents, 91, 13);
  c.dataPhone = GetNulPaddedText(contents, 104, 14);
  c.homePhone = GetNulPaddedText(contents, 118, 14);
  // Only a byte value of 1 reads as expert; any other byte gives "N".
  c.expertMode = GetByte(contents, 140) == 1 ? "Y" : "N";
  c.protocol = GetNulPaddedText(contents, 141, 1);
  c.securityLevel = GetInt16(contents, 145);
  c.timesOn = GetInt16(contents, 147);
  c.pageLength = GetByte(contents, 149);
  c.uploads = GetInt16(contents, 150);
  c.downloads = GetInt16(contents, 152);
  c.comment = GetNulPaddedText(contents, 158, 31);
  if (size == kUsersSysLongSize)
    c.alias = GetByte(contents, 258) != '0' ? GetNulPaddedText(contents, 259, 26) : "";
  return {};
}

// Writes into the bytes as they were read, so carried fields and later records come back
// unchanged. Contents too short for their layout are returned unchanged.
std::string FormatUsersSys(const CallerRecord& c, std::string contents, const ClockReading& now) {
  const size_t size = UsersSysRecordSize(contents);
  if (contents.size() < size) return contents;
  PutByte(contents, 39, 1);
  // The field is 6 bytes wide: HH:MM followed by a blank.
  PutText(contents, 134, 6, ClockHhMm(now) + " ");
  PutText(contents, 141, 1, c.protocol);
  PutInt16(contents, 145, c.securityLevel);
  // Only the low byte fits, so a page length of 300 is stored as 44.
  PutByte(contents, 149, static_cast<std::uint8_t>(c.pageLength & 0xFF));
  PutInt16(contents, 150, c.uploads);
  PutInt16(contents, 152, c.downloads);
  // The sysop's adjustment is added to the value already stored, so 60 minutes with an adjustment
  // of 15 becomes 75.
  PutInt16(contents, 220, static_cast<long long>(GetInt16(contents, 220)) + c.timeAdjust);
  PutInt16(contents, 222, ExpirationDayNumber(c.expirationDate));
  if (size == kUsersSysLongSize) PutText(contents, 259, 26, c.alias);
  return contents;
}

}  // namespace quill
