#include "doorkit/status_line.h"

#include <algorithm>
#include <string>

#include "doorkit/color_codes.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/dropfiles/drop_file_formats.h"
#include "platform/number_text.h"

namespace quill {
namespace {

constexpr int kStatusAttribute = 0x70;  // black on white
// Row 24 from this column on holds the minutes used, the exit flag and the logon time.
constexpr int kMinutesColumn = 70;
const int kNodeAttribute = MakeAttribute(Yellow, Red);

// Writes text straight into the local console's cells (the status rows never scroll).
int Put(Door& door, int row, int column, const std::string& text, int attribute) {
  for (unsigned char ch : text) {
    door.console.PutCell(row, column, ch, static_cast<std::uint8_t>(attribute));
    ++column;
  }
  return column;
}

void BeginRows(Door& door) {
  door.console.SetWindow(1, 25);
  door.console.SetCursorVisible(false);
  door.console.MoveCursor(24, 1);
  const std::string blanks(80, ' ');
  Put(door, 24, 1, blanks, kStatusAttribute);
  Put(door, 25, 1, blanks, kStatusAttribute);
}

void EndRows(Door& door) {
  // With the local display off nothing scrolls or is typed above the rows: no cursor is shown.
  if (door.caller.localDisplay) {
    door.console.SetWindow(1, LocalTextBottom(door));
    door.console.SetAttribute(static_cast<std::uint8_t>(MakeAttribute(White, Black)));
    door.console.MoveCursor(door.caller.cursorRow, door.caller.cursorCol);
    door.console.SetCursorVisible(true);
  }
  PresentLocal(door);
}

std::string NodeText(const CallerRecord& c) {
  return std::to_string(c.nodeNumber) + (c.nodeNumber < 10 ? " " : "");
}

// "Times On=" value: thousands separated by a comma from 1000 on; below 10 a plain number as
// BASIC printed it, its sign position (blank or "-") before and a blank after.
std::string TimesOnText(int timesOn) {
  if (timesOn < 10) return NumberText(timesOn) + " ";
  std::string digits = std::to_string(timesOn);
  if (timesOn >= 1000) digits.insert(digits.size() - 3, ",");
  return digits;
}

std::string ClockHourMinute(const ClockReading& now) { return TimeText(now).substr(0, 5); }

}  // namespace

std::int64_t SecondsInDoor(const Door& door) {
  const CallerRecord& c = door.caller;
  const std::int64_t start =
      c.doorStartSecond >= 0 ? c.doorStartSecond : static_cast<std::int64_t>(c.doorStartMinute) * 60;
  std::int64_t now = SecondsOfDay(door.clock.Now());
  if (now < start) now += 86400;  // past midnight since the start
  return now - start;
}

std::int64_t SecondsLeft(const Door& door) {
  const CallerRecord& c = door.caller;
  return (static_cast<std::int64_t>(c.timeAllowed) - c.timeAdjust) * 60 - SecondsInDoor(door);
}

void UpdateTimeAccounting(Door& door) {
  CallerRecord& c = door.caller;
  const ClockReading now = door.clock.Now();
  int clockMinute = now.hour * 60 + now.minute;
  if (clockMinute < c.doorStartMinute) clockMinute += 1440;
  c.clockMinute = static_cast<std::int16_t>(clockMinute);
  c.minutesInDoor = static_cast<std::int16_t>(SecondsInDoor(door) / 60);
  int used = clockMinute - c.logonMinute;
  if (used < 0) used += 1440;
  c.minutesUsed = static_cast<std::int16_t>(used);
  // Whole minutes truly left: a minute begun is a minute used.
  const std::int64_t left = SecondsLeft(door);
  c.timeLeft = static_cast<std::int16_t>(left < 60 ? 0 : std::min<std::int64_t>(left / 60, 32767));
}

void StatusLine(Door& door) {
  UpdateTimeAccounting(door);
  CallerRecord& c = door.caller;
  c.legendShown = false;
  BeginRows(door);

  int column = Put(door, 24, 1, NodeText(c), kNodeAttribute);
  const bool errorCorrected = !c.localMode && c.errorCorrected;
  column = Put(door, 24, column, "(" + c.baudText + (errorCorrected ? "E" : "") + ") " + c.userName,
               kStatusAttribute);
  const std::string title = c.programName + c.programVersion;
  int titleColumn = (79 - static_cast<int>(title.size())) / 2;
  if (column > titleColumn) titleColumn = column + 2;
  const int afterTitle = Put(door, 24, titleColumn, title, kStatusAttribute);
  // What the door decided about a remote caller's terminal, where the title leaves room.
  if (!c.localMode) {
    const int room = kMinutesColumn - 1 - (afterTitle + 2);
    if (room > 0)
      Put(door, 24, afterTitle + 2,
          ShortCallerTerminal(door.callerTerminal).substr(0, static_cast<size_t>(room)),
          kStatusAttribute);
  }
  if (c.minutesUsed > 999)
    Put(door, 24, 70, RightAligned(std::to_string(c.minutesUsed), 4), kStatusAttribute);
  else
    Put(door, 24, 71, RightAligned(std::to_string(c.minutesUsed), 3), kStatusAttribute);
  if (CarriesExitFlag(c.dropFileKind))
    Put(door, 24, 74, c.exitFlag.empty() ? " " : c.exitFlag.substr(0, 1), kStatusAttribute | 0x80);
  Put(door, 24, 75, c.logonTime, kStatusAttribute);

  Put(door, 25, 1, door.callerTerminal.Ansi() ? "G" : "A", kStatusAttribute);
  // A last call that is no date ("Never.") is shown as the board wrote it, within its field.
  Put(door, 25, 3, "(" + c.lastCallDate.substr(0, 10) + ")  ", kStatusAttribute);
  Put(door, 25, 15, "Sec(0)=" + std::to_string(c.securityLevel), kStatusAttribute);
  Put(door, 25, 27,
      "Times On=" + TimesOnText(c.timesOn) + "  Up:Dn=" + std::to_string(c.uploads) + ":" +
          std::to_string(c.downloads),
      kStatusAttribute);
  Put(door, 25, 60, "HOME=Help", kStatusAttribute);
  if (c.timeLeft > 999)
    Put(door, 25, 70, RightAligned(std::to_string(c.timeLeft), 4), kStatusAttribute);
  else
    Put(door, 25, 71, RightAligned(std::to_string(c.timeLeft), 3), kStatusAttribute);
  Put(door, 25, 75, ClockHourMinute(door.clock.Now()), kStatusAttribute);
  EndRows(door);
}

void ShowCallerTerminalChanges(Door& door) {
  door.callerTerminal.ListenForSizeChanges([&door](const CallerTerminal&) {
    if (!door.caller.legendShown) StatusLine(door);
  });
}

void ToggleLegend(Door& door) {
  CallerRecord& c = door.caller;
  if (c.legendShown) {
    c.legendShown = false;
    if (c.localDisplay) StatusLine(door);
    return;
  }
  c.legendShown = true;
  if (!c.localDisplay) return;
  BeginRows(door);
  int column = Put(door, 24, 1, NodeText(c), kNodeAttribute);
  std::string keys;
  if (CarriesExitFlag(c.dropFileKind)) {
    keys = "ALT-N = NEXT   ALT-X = DOS    \x18 = Time+   \x19 = Time-   \x1a = Level+   \x1b = Level-";
  } else {
    keys = " \x18 = Add Time     \x19 = Subtract Time     \x1a = Add Level     \x1b = Subtract Level ";
  }
  // The row is 80 columns; what does not fit is cut, as the line below starts on row 25.
  Put(door, 24, column, keys.substr(0, static_cast<size_t>(81 - column)), kStatusAttribute);
  Put(door, 25, 1,
      "  F3=Print[ ]  F4=Page[ ]  F5=Shell  F7=Alarm[ ]  F8=Dump  F9=Display  F10=Chat",
      kStatusAttribute);
  Put(door, 25, 12, c.printerOn ? "Y" : "N", kStatusAttribute);
  Put(door, 25, 24, c.pageBell ? "Y" : "N", kStatusAttribute);
  Put(door, 25, 47, c.callerAlarm ? "Y" : "N", kStatusAttribute);
  EndRows(door);
}

}  // namespace quill
