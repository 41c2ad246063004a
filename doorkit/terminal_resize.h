// A caller's terminal that changes size during the call: a board that resizes the door's
// pseudo-terminal to the caller's new window (and sends SIGWINCH), a telnet client that reports
// its new window size (NAWS).
#pragma once

namespace quill {

struct Door;

/// Looks whether the link reports a size other than the one it reported before, and if so
/// takes it into door.callerTerminal, whose listeners follow it: the lean line forgets what it
/// believed the caller's screen holds (the next wait sends the whole screen, as many rows as the
/// terminal now has) and the status line shows the new size; and a screen now smaller than 80 x 24 is told so in one line
/// on its bottom row; the game goes on, drawn in the screen's top-left part.
void TakeScreenSizeChange(Door& door);

}  // namespace quill
