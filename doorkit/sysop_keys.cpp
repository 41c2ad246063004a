/*
 * Turns each key the sysop presses into a change of the caller record or a screen action.
 * HandleSysopKey dispatches on the PC key code: time and security changes redraw the status rows
 * at once, while the printer, page and alarm toggles redraw the key legend so their Y/N marks
 * show. The returned outcome tells the input loop whether a chat should end or a chat or shell has
 * already run. ToggleLocalDisplay switches the console between a blank screen with a note and the
 * normal text window above the status rows.
 */
#include "doorkit/sysop_keys.h"

#include <string>

#include "doorkit/chat.h"
#include "doorkit/color_codes.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/dropfiles/drop_file_formats.h"
#include "doorkit/end_session.h"
#include "doorkit/shell.h"
#include "doorkit/status_line.h"
#include "platform/key_codes.h"

namespace quill {
namespace {

// Clearing legendShown first makes ToggleLegend always draw the legend, never switch back to the
// status.
void ShowLegend(Door& door) {
  door.caller.legendShown = false;
  ToggleLegend(door);
}

// Alt-X and Alt-N set PCBoard's exit flag, which only PCBoard's drop files carry.
void ToggleExitFlag(Door& door, const char* letter) {
  CallerRecord& c = door.caller;
  if (!CarriesExitFlag(c.dropFileKind)) return;
  // The same letter pressed twice leaves a blank; another letter replaces it. For example, "X"
  // then "X" gives " ", and "X" then "N" gives "N".
  c.exitFlag = c.exitFlag == letter ? " " : letter;
  if (c.localDisplay) StatusLine(door);
}

}  // namespace

void ToggleLocalDisplay(Door& door) {
  CallerRecord& c = door.caller;
  ConsoleModel& console = door.console;
  if (c.localDisplay) {
    c.localDisplay = false;
    console.SetWindow(1, 25);
    console.SetAttribute(0x07);
    console.SetCursorVisible(false);
    console.ClearAll();
    // Every later watcher meets this screen too: it says why it is empty.
    const std::string note = "The local display is off: F9 turns it on.";
    // The note is 41 characters long, so (80-41)/2+1 = 20 and it fills columns 20 to 60 of row 12.
    int column = (80 - static_cast<int>(note.size())) / 2 + 1;
    for (const unsigned char ch : note) console.PutCell(12, column++, ch, 0x07);
    console.MoveCursor(1, 1);
    StatusLine(door);
  } else {
    c.localDisplay = true;
    console.SetAttribute(0x07);
    console.ClearAll();  // the note goes; the caller's next screens show again
    for (int row = 24; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        console.PutCell(row, column, ' ',
                        static_cast<std::uint8_t>(MakeAttribute(Black, LightGray)));
    console.SetAttribute(0x07);
    console.SetWindow(1, LocalTextBottom(door));
    console.MoveCursor(1, 1);
    console.SetCursorVisible(true);
    StatusLine(door);
  }
  PresentLocal(door);
}

SysopKeyOutcome HandleSysopKey(Door& door, int keyCode) {
  CallerRecord& c = door.caller;
  switch (keyCode) {
    case keys::kUp:
      // SecondsLeft subtracts timeAdjust, so Up gives the caller five more minutes and Down takes
      // five away.
      c.timeAdjust = static_cast<std::int16_t>(c.timeAdjust - 5);
      StatusLine(door);
      break;
    case keys::kDown:
      c.timeAdjust = static_cast<std::int16_t>(c.timeAdjust + 5);
      StatusLine(door);
      break;
    case keys::kLeft:
      --c.securityLevel;
      StatusLine(door);
      break;
    case keys::kRight:
      ++c.securityLevel;
      StatusLine(door);
      break;
    case keys::kEscape:
      if (c.chatActive) return SysopKeyOutcome::kEndChat;
      break;
    case keys::kHome:
      ToggleLegend(door);
      break;
    case keys::kF3:
      c.printerOn = !c.printerOn;
      ShowLegend(door);
      break;
    case keys::kF4:
      c.pageBell = !c.pageBell;
      ShowLegend(door);
      break;
    case keys::kF5:
      // Only a shell that actually ran reports kReturned, telling the loop the screen was
      // restored.
      return RunShell(door) ? SysopKeyOutcome::kReturned : SysopKeyOutcome::kNone;
    case keys::kF7:
      c.callerAlarm = !c.callerAlarm;
      ShowLegend(door);
      break;
    case keys::kF8:
      door.endReason = "F8: the sysop sent the caller back to the board";
      ClearForLastWords(door);
      NewLines(door, 1);
      Display(door, "The sysop has ended your visit.",
              {.fore = LightRed, .newLine = true, .center = true});
      EndSession(door, Goodbye::Say);
    case keys::kF9:
      ToggleLocalDisplay(door);
      break;
    case keys::kF10:
      // A second F10 during a chat does nothing. chatFromWatcher holds whether the key came from a
      // watcher, for this chat only.
      if (c.chatActive) break;
      door.chatFromWatcher = door.sysopKeyFromWatcher;
      RunChat(door);
      door.chatFromWatcher = false;
      return SysopKeyOutcome::kReturned;
    case keys::kAltX:
      ToggleExitFlag(door, "X");
      break;
    case keys::kAltN:
      ToggleExitFlag(door, "N");
      break;
    default:
      break;
  }
  return SysopKeyOutcome::kNone;
}

}  // namespace quill
