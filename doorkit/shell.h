// The sysop's command shell (F5): the door steps aside on the local terminal while the caller
// waits, then redraws the interrupted screen for both sides.
#pragma once

namespace quill {

struct Door;

/// Runs $SHELL (else /bin/sh) on the sysop's terminal and waits for it. Without a terminal of
/// its own (or when the terminal is the caller's line) the door says so on the local screen and
/// does nothing. Returns true when the shell ran.
bool RunShell(Door& door);

}  // namespace quill
