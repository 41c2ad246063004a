/*
 * Runs the sysop's chat: the local display is forced on, and the screen and cursor are saved.
 * GetInput is then called line by line until it returns the chat-ended answer, and the chat's
 * minutes are taken off timeAdjust. The saved display setting, screen and cursor come back after
 * the caller presses Enter.
 */
#include "doorkit/chat.h"

#include <string>

#include "doorkit/color_codes.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/input.h"
#include "doorkit/screen_save.h"
#include "doorkit/status_line.h"

namespace quill {
namespace {

int MinuteOfDay(const ClockReading& now) {
  return now.hour * 60 + now.minute;
}

std::string HourMinute(const ClockReading& now) {
  return TimeText(now).substr(0, 5);
}

}  // namespace

int ChatMinutes(int startMinute, int endMinute) {
  const int minutes = endMinute - startMinute;
  // A chat across midnight wraps: 23:50 to 00:10 is 10 - 1430 = -1420, plus 1440 gives 20.
  return minutes < 0 ? minutes + 1440 : minutes;
}

void RunChat(Door& door) {
  CallerRecord& c = door.caller;
  const bool savedDisplay = c.localDisplay;
  c.localDisplay = true;  // the sysop must see the chat
  SavedScreen screen;
  SaveScreen(door, screen);
  const int savedRow = c.cursorRow;
  const int savedColumn = c.cursorCol;

  ClearScreen(door, Black);
  const ClockReading start = door.clock.Now();
  Display(door, "Sysop CHAT active at " + HourMinute(start),
          {.row = c.cursorRow, .col = c.cursorCol, .newLine = true});
  c.chatActive = true;
  c.cursorRow = 3;
  c.cursorCol = 1;
  bool sysopEnded = false;  // the sysop pressed Esc
  for (;;) {
    // The cursor is placed on every pass, the last included, so the ended message follows where
    // typing stopped.
    door.console.MoveCursor(c.cursorRow, c.cursorCol);
    if (sysopEnded) break;
    sysopEnded = GetInput(door, {.echoFore = LightGreen, .autoEnter = true}) == kChatEndedAnswer;
  }

  NewLines(door, 2);
  const ClockReading end = door.clock.Now();
  Display(door, "Sysop CHAT ended at " + HourMinute(end),
          {.row = c.cursorRow, .col = c.cursorCol, .newLine = true});
  // The chat costs the caller no time.
  c.timeAdjust =
      static_cast<std::int16_t>(c.timeAdjust - ChatMinutes(MinuteOfDay(start), MinuteOfDay(end)));
  StatusLine(door);

  c.chatActive = false;
  c.localDisplay = savedDisplay;
  // With the local display off again, the local screen is wiped in grey on black over all 25 rows,
  // so the chat does not stay on it.
  if (!c.localDisplay) {
    door.console.SetAttribute(0x07);
    door.console.SetWindow(1, 25);
    door.console.ClearAll();
    PresentLocal(door);
  }
  PressEnter(door);
  RestoreScreen(door, screen);
  c.cursorRow = static_cast<std::int16_t>(savedRow);
  c.cursorCol = static_cast<std::int16_t>(savedColumn);
  Display(door, "", {.row = c.cursorRow, .col = c.cursorCol});
}

}  // namespace quill
