// The caller's two time limits, checked on every pass of the input loop: the inactivity limit
// (keyboardTimeout seconds without a key) and the minutes the board granted. Idle time is
// counted on the monotonic clock, so midnight and clock changes change nothing.
#pragma once

#include <cstdint>
#include <string>

namespace quill {

struct Door;

/// Records a key (or the sysop's return from the shell) as the caller's last activity.
void NoteActivity(Door& door);

/// Whole seconds since the last activity.
std::int64_t IdleSeconds(Door& door);

/// "Keyboard timeout after 4.0 minutes . . ." for 240 seconds, "... 1.50 ..." for 90.
std::string KeyboardTimeoutText(int keyboardTimeout);

/// Ends the session (never returning) when the caller was idle too long or has under two
/// minutes left; re-opens a serial port during the idle windows; otherwise returns.
void CheckTime(Door& door);

}  // namespace quill
