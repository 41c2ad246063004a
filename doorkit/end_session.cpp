/*
 * Ends a door session and exits the process with code 0. EndSession runs and clears the door's
 * at-end callback, closes the configuration, then takes one of two paths. In local mode it only
 * tells the sysop it is returning to DOS. Otherwise it may say goodbye and then writes the drop
 * file back, showing an error banner locally if that write fails. After that it logs any trapped
 * error, keeps the closing screen lines for the sysop's terminal, and releases the caller's link.
 * SayGoodbye uses MakeRoomForLastLines and PlainCentringPad to place its lines on ANSI and plain
 * screens.
 */
#include "doorkit/end_session.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "doorkit/boxes.h"
#include "doorkit/color_codes.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/drop_files.h"
#include "doorkit/error_trap.h"
#include "doorkit/lock_waiting.h"
#include "doorkit/process_end.h"
#include "doorkit/serial.h"
#include "doorkit/session_clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quill {
namespace {

// Formats a number as BASIC printed it: -5 gives "-5 " and 7 gives " 7 ". The widening to long
// keeps the negation of the smallest int defined.
std::string SignedNumber(int value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -static_cast<long>(value) : value) +
         " ";
}

void SayGoodbye(Door& door) {
  const CallerRecord& c = door.caller;
  const bool ansi = door.callerTerminal.Ansi();
  MakeRoomForLastLines(door, kGoodbyeLineEnds);
  NewLines(door, 1);
  const std::string thanks = "Thank you for using ^" + c.programName + "^";
  if (ansi) {
    Display(door, thanks, {.fore = Yellow, .newLine = true, .center = true, .markup = true});
  } else {
    // The pad is measured on the same letters without the ^ marks.
    const int pad = PlainCentringPad("Thank YOU FOR USING " + c.programName);
    Display(door, std::string(pad, ' ') + thanks,
            {.fore = Yellow, .newLine = true, .markup = true});
  }
  NewLines(door, 1);
  const std::string board(BlanksTrimmed(c.bbsName));
  const std::string reloads = "Please wait while |" + board + "| reloads.";
  if (ansi) {
    Display(door, reloads, {.fore = LightCyan, .center = true, .markup = true});
  } else {
    const int pad = PlainCentringPad("PLEASE WAIT WHILE " + board + " RELOADS.");
    Display(door, std::string(pad, ' ') + reloads, {.fore = LightCyan, .markup = true});
  }
  Display(door, " ", {.newLine = true});
}

}  // namespace

std::string ClosingLines(const ConsoleModel& console) {
  constexpr size_t kMostLines = 3;
  std::vector<std::string> lines;
  int blankRows = 0;
  // Scans upward from the last text row and keeps at most 3 non-blank rows, inserting each at the
  // front so the oldest comes first. Blank rows before the first text are skipped without being
  // counted. Example: rows 23 "C", 22 blank, 21 "B", 20 and 19 blank, 18 "A" give "B\nC".
  for (int row = kLastTextRow; row >= 1 && lines.size() < kMostLines; --row) {
    const std::string text(BlanksTrimmed(console.RowText(row)));
    if (text.empty()) {
      if (!lines.empty() && ++blankRows >= 2) break;
      continue;
    }
    blankRows = 0;
    lines.insert(lines.begin(), text);
  }
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : "\n") + line;
  return joined;
}

void MakeRoomForLastLines(Door& door, int lineEnds) {
  CallerRecord& c = door.caller;
  if (!door.callerTerminal.Ansi() || lineEnds < 1) return;
  const int from = std::clamp<int>(c.cursorRow, 1, kLastTextRow);
  // With kLastTextRow 23 and 4 line ends, a cursor on row 22 moves to row 19, column 1, and rows
  // 20–23 are cleared. A cursor on row 10 keeps its column, and rows 11–14 are cleared.
  const int row = std::max(1, std::min(from, kLastTextRow - lineEnds));
  const int col = row == from ? c.cursorCol : 1;
  for (int clear = row + 1; clear <= std::min(kLastTextRow, row + lineEnds); ++clear)
    ClearToEol(door, clear, 1, Black);
  Display(door, "", {.row = row, .col = col});
}

void ClearForLastWords(Door& door) {
  if (door.callerTerminal.Ansi()) ClearScreen(door, Black);
}

int PlainCentringPad(const std::string& text) {
  // Capping the length at 78 keeps the pad at 1 or more. Length 25 gives 55, so the pad is 27,
  // raised to 28 because both values are odd. Length 27 gives 53 and a pad of 26, which stays 26.
  const int length = static_cast<int>(std::min<size_t>(text.size(), 78));
  const int twice = 80 - length;  // the pad is twice/2
  int pad = twice / 2;
  if (twice % 2 != 0 && pad % 2 != 0) ++pad;  // a half goes to the even neighbour
  return pad;
}

void EndSession(Door& door, Goodbye goodbye) {
  CallerRecord& c = door.caller;
  // Taken out first: a failure while keeping it may end the session again from inside.
  if (const std::function<void(Door&)> keep = std::exchange(door.atSessionEnd, nullptr)) keep(door);
  door.configuration.Close();
  if (door.localOption) {
    WriteLocal(door, "\r\nReturning you to DOS");
    // The sysop's shell gets why the session ended, as a watcher is told.
    door.afterExitText = "Returning you to DOS" +
                         (door.endReason.empty() ? "" : " (" + door.endReason + ")");
  } else {
    if (goodbye == Goodbye::Say) SayGoodbye(door);
    bool written = false;
    {
      // The inner block confines SavingProgress to the write itself.
      SavingProgress saving(door, "the drop file " + c.dropFilePath);
      written = WriteDropFile(door);
    }
    // A failed write shows an error on the local console only and waits 4 seconds. The session
    // still ends below with exit code 0.
    if (!written) {
      LocalBell(door);
      door.console.SetAttribute(0x07);
      door.console.ClearAll();
      ShowBanner(door, "ERROR!", "#", 8, 20, MakeAttribute(White.Blinking(), Red));
      door.console.MoveCursor(20, 20);
      WriteLocal(door, "Error writing System File!!");
      Delay(door, 4);
    }
  }
  if (door.trappedError != 0) {
    const ClockReading now = door.clock.Now();
    AppendToErrorLog(door, "Vantry: ERROR # " + SignedNumber(door.trappedError) + " AT LINE " +
                               SignedNumber(door.trappedLocation) + " ON " + DateText(now) +
                               " AT " + TimeText(now));
  }
  // With the local display off the session ends silently on the sysop's side.
  if (door.afterExitText.empty() && c.localDisplay) door.afterExitText = ClosingLines(door.console);
  // In local mode there is no caller to flush output to and no port to close.
  if (!c.localMode) {
    PresentCaller(door);
    ClosePort(door);
  }
  EndProcess(0);
}

}  // namespace quill
