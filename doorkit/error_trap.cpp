#include "doorkit/error_trap.h"

#include "doorkit/color_codes.h"
#include "doorkit/door.h"
#include "doorkit/end_session.h"
#include "doorkit/process_end.h"
#include "doorkit/session_clock.h"
#include "platform/banner_font.h"
#include "platform/color.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/replay_clock.h"

namespace quill {
namespace {

// A number as BASIC printed it: its sign position (blank or "-"), the digits, a trailing blank.
std::string SignedNumber(int value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -static_cast<long>(value) : value) + " ";
}

void PutText(Door& door, int row, int column, const std::string& text, int attribute) {
  for (unsigned char ch : text) door.console.PutCell(row, column++, ch, static_cast<std::uint8_t>(attribute));
}

// The error log could not take the line (a full disk, most likely): the sysop reads it on the
// local console and, unless the caller is on the standard streams, on standard error.
void ShowUnloggedError(Door& door, const std::string& logLine, int logError) {
  const std::string unlogged = "VANTRY.ERR could not be written: " + ErrorReport(logError);
  PutText(door, 23, 1, unlogged, MakeAttribute(White, Black));
  PutText(door, 24, 1, logLine.substr(0, 79), MakeAttribute(LightGray, Black));
  PresentLocal(door);
  if (!CallerOnStandardStreams(door))
    door.standardErrorText += "quillmoor: " + unlogged + ": " + logLine + "\n";
}

// The errors of a file or device that could not be found, opened or named: their detail names it.
// (Other errors' details are told in the log by the step that failed, before the trap.)
bool NamesAFileOrDevice(int errorCode) {
  return errorCode == error::kFileNotFound || errorCode == error::kDeviceUnavailable ||
         errorCode == error::kPathNotFound || errorCode == error::kPermissionDenied ||
         errorCode == error::kPathFileAccessError || errorCode == error::kBadFileName;
}

}  // namespace

std::string ErrorLogLine(int errorCode, int location, const std::string& date, const std::string& time) {
  return "Vantry: ERROR # " + SignedNumber(errorCode) + " in Line" + SignedNumber(location) + " ON " +
         date + " AT " + time;
}

int AppendToErrorLog(const Door& door, const std::string& line) {
  return AppendToFile(door.gameDirectory.ErrorLog(), line + ReplayNote(door.clock) + "\r\n");
}

void ShowBanner(Door& door, const std::string& text, const std::string& fillText, int row, int column,
                int attribute) {
  const unsigned char dot = fillText.empty() ? 219 : static_cast<unsigned char>(fillText[0]);
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = BannerGlyph(static_cast<unsigned char>(text[i]));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if ((glyph[y] & (0x80 >> x)) != 0)
          door.console.PutCell(row + y, column + static_cast<int>(i) * 8 + x, dot,
                               static_cast<std::uint8_t>(attribute));
  }
  PresentLocal(door);
}

void ErrorTrap(Door& door, int location, int errorCode, const std::string& detail) {
  // Local screen only: the caller is sent nothing more.
  AttachLocalTerminal(door);
  door.console.SetWindow(1, 25);
  door.console.SetAttribute(0x07);
  door.console.ClearAll();
  door.console.Bell();
  ShowBanner(door, "ERROR!", "#", 8, 20, 207);
  const std::string text = ErrorText(errorCode);
  PutText(door, 20, 20, text, MakeAttribute(LightRed.Blinking(), Black));
  PutText(door, 20, 20 + static_cast<int>(text.size()), "  Aborting.......",
          MakeAttribute(White, Black));
  if (!detail.empty()) PutText(door, 21, 20, detail.substr(0, 60), MakeAttribute(LightGray, Black));
  door.console.MoveCursor(22, 1);
  PresentLocal(door);
  DelayOrLocalKey(door, 2);
  door.afterExitText = ClosingLines(door.console);

  const ClockReading now = door.clock.Now();
  const std::string logLine = ErrorLogLine(errorCode, location, DateText(now), TimeText(now));
  if (const int logError = AppendToErrorLog(door, logLine); logError != 0) {
    ShowUnloggedError(door, logLine, logError);
  } else if (!detail.empty() && NamesAFileOrDevice(errorCode)) {
    // The file or device that failed, on a line of its own after the error's line (which stays
    // as every reader of the log knows it): with the caller on the standard streams the local
    // screen shows nowhere, and the log is the sysop's only trace.
    AppendToFile(door.gameDirectory.ErrorLog(), "Vantry: " + detail + "\r\n");
  }
  // A full disk is the one error a remote caller is told of: otherwise his screen would only
  // freeze, and the sysop may not learn of it from the log.
  if (errorCode == error::kDiskFull && !door.caller.localMode && door.link != nullptr)
    SendToCaller(door,
                 "\r\nThe board's disk is full, so the game must end here. Please tell "
                 "the sysop.\r\n");
  door.endReason =
      ErrorReport(errorCode) + " at location " + std::to_string(location) + ", see VANTRY.ERR";
  if (door.link != nullptr) {
    PresentCaller(door);
    door.link->ClosePort();
  }
  EndProcess(1);
}

}  // namespace quill
