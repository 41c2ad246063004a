// PCBOARD.SYS reader and writer (see pcboard_sys.h).
#include "doorkit/dropfiles/pcboard_sys.h"

#include "doorkit/dropfiles/binary_fields.h"
#include "doorkit/dropfiles/text_lines.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quill {
namespace {

// Only the exact bytes "-1" read as set; " 0", "0 " or anything else reads as clear.
bool FlagOf(std::string_view record, size_t offset) {
  return GetRawText(record, offset, 2) == "-1";
}

void PutFlag(std::string& record, size_t offset, bool flag) {
  // Clear is written as " 0", with a leading blank, keeping the field two bytes wide.
  PutText(record, offset, 2, flag ? "-1" : " 0");
}

}  // namespace

DropReadResult ParsePcbSys(std::string_view contents, CallerRecord& c, DropFileKind kind) {
  c.dropFileKind = kind;
  // Checked once here, so every fixed offset read below, up to 125, lies inside the record.
  if (contents.size() < kPcbSysSize)
    return {error::kInputPastEnd, "shorter than the 128 bytes of PCBOARD.SYS"};
  c.localDisplay = FlagOf(contents, 0);
  c.printerOn = FlagOf(contents, 2);
  c.pageBell = FlagOf(contents, 4);
  c.callerAlarm = FlagOf(contents, 6);
  const std::string exitFlag = GetRawText(contents, 8, 1);
  // A blank reads as "", and FormatPcbSys writes "" back as a blank, so an untouched flag goes
  // back unchanged.
  c.exitFlag = exitFlag == " " ? "" : exitFlag;
  c.errorCorrected = FlagOf(contents, 9);
  // Only an uppercase 'Y' means graphics, and the same answer turns colour on.
  const bool graphics = GetByte(contents, 11) == 'Y';
  c.graphicsText = graphics ? "Y" : "N";
  c.colorOn = graphics;
  c.lockedBaudText = GetText(contents, 13, 5);
  c.baudText = UpperCase(GetText(contents, 18, 5));
  c.userRecord = GetInt16(contents, 23);
  c.firstName = GetText(contents, 25, 15);
  c.logonMinute = GetInt16(contents, 52);
  c.logonTime = GetText(contents, 56, 5);
  if (kind == DropFileKind::kPcboardSys) {
    c.password = GetText(contents, 40, 12);
    c.minutesUsed = GetInt16(contents, 54);
    c.userName = GetText(contents, 84, 25);
  }
  c.timeAllowed = GetInt16(contents, 109);
  c.nodeNumber = GetByte(contents, 111);
  const std::uint8_t port = GetByte(contents, 125);
  // The byte is an ASCII digit: '2' gives port 2, while '0' or any non-digit gives 0.
  c.comPort = port >= '0' && port <= '9' ? static_cast<std::int16_t>(port - '0') : 0;
  return {};
}

std::string FormatPcbSys(const CallerRecord& c, std::string contents, DropFileKind kind) {
  PutFlag(contents, 0, c.localDisplay);
  PutFlag(contents, 2, c.printerOn);
  PutFlag(contents, 4, c.pageBell);
  PutFlag(contents, 6, c.callerAlarm);
  PutText(contents, 8, 1, c.exitFlag.empty() ? " " : c.exitFlag);
  PutText(contents, 11, 1, c.graphicsText);
  // Written for both kinds, though the reader takes it only for PCBOARD.SYS alone.
  PutInt16(contents, 54, c.minutesUsed);
  if (kind == DropFileKind::kPcboardSys)
    PutText(contents, 80, 4, BlanksTrimmed(GetRawText(contents, 80, 4)));
  // A negative time left is written as 0.
  PutInt16(contents, 109, c.timeLeft < 0 ? 0 : c.timeLeft);
  return contents;
}

}  // namespace quill
