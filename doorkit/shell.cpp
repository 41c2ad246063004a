#include "doorkit/shell.h"

#include <string>

#include "doorkit/color_codes.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/input.h"
#include "doorkit/screen_save.h"
#include "doorkit/time_check.h"
#include "platform/process.h"
#include "platform/signals.h"

namespace quill {
namespace {

// Shown on the top status row: it is the sysop's own message and never reaches the caller. A
// watcher in a 24-row window condenses the two status rows into one that keeps this row's
// start, so the message is seen there too. The whole row is taken, so nothing of the status
// line stands after the message to be read as part of it; the next status refresh redraws it.
void SayNoShell(Door& door, const std::string& text) {
  const auto attribute = static_cast<std::uint8_t>(MakeAttribute(White, Red));
  for (int column = 1; column <= 80; ++column) {
    const size_t at = static_cast<size_t>(column - 1);
    door.console.PutCell(24, column, at < text.size() ? static_cast<unsigned char>(text[at]) : ' ',
                         attribute);
  }
  PresentLocal(door);
}

}  // namespace

bool RunShell(Door& door) {
  CallerRecord& c = door.caller;
  // A watcher's F5 would start the shell in the door's process and on the door's terminal,
  // not on the sysop's.
  if (door.sysopKeyFromWatcher) {
    SayNoShell(door, " F5 from a watcher: the command shell is not available ");
    return false;
  }
  // With the caller on standard input and output, a shell there would be the caller's.
  if (door.terminal == nullptr || (!c.localMode && LinkOnStandardStreams(door.linkName))) {
    SayNoShell(door, " No local terminal: the command shell is not available ");
    return false;
  }
  SavedScreen screen;
  SaveScreen(door, screen);
  const int savedRow = c.cursorRow;
  const int savedColumn = c.cursorCol;

  NewLines(door, 1);
  Display(door, "Sysop has exited to DOS ...", {.fore = LightRed, .newLine = true});
  NewLines(door, 1);

  door.console.SetWindow(1, 25);
  door.console.SetAttribute(0x07);
  door.console.ClearAll();
  PresentLocal(door);
  PresentCaller(door);
  std::string shell = EnvironmentValue(door, "SHELL");
  if (shell.empty()) shell = "/bin/sh";
  door.terminal->Suspend();
  {
    // Ctrl-C at the shell's prompt is the shell's, not a reason for the door to die.
    IgnoreInterrupts keepRunning;
    RunProgram(shell, {}, "", false);
  }
  door.terminal->Resume();
  door.console.ClearAll();
  door.console.SetWindow(1, LocalTextBottom(door));

  NoteActivity(door);
  ClearScreen(door, Black);
  NewLines(door, 2);
  Display(door, "I'm back. Thanks for waiting!",
          {.fore = LightCyan, .newLine = true, .center = true});
  PressEnter(door);
  RestoreScreen(door, screen);
  c.cursorRow = static_cast<std::int16_t>(savedRow);
  c.cursorCol = static_cast<std::int16_t>(savedColumn);
  Display(door, "", {.row = c.cursorRow, .col = c.cursorCol});
  return true;
}

}  // namespace quill
