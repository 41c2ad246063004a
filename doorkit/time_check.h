// The caller's two time limits, checked on every pass of the input loop: the inactivity limit
// (keyboardTimeout seconds of waiting without a key) and the minutes the board granted. Idle time
// is counted on the monotonic clock, so midnight and clock changes change nothing.
#pragma once

#include <cstdint>
#include <string>

namespace quill {

struct Door;

/// Records a key (or the sysop's return from the shell) as the caller's last activity.
void NoteActivity(Door& door);

/// Brackets one wait for the caller's keys (the input loop). The inactivity limit counts only
/// time spent waiting: the door's own work between two waits (daily maintenance, the Hall of
/// Fame, pictures) is added back to the caller, while a prompt asked again after its time-out
/// goes on counting from his last key.
class KeyWait {
 public:
  explicit KeyWait(Door& door);
  ~KeyWait();
  KeyWait(const KeyWait&) = delete;
  KeyWait& operator=(const KeyWait&) = delete;

 private:
  Door& door_;
};

/// Whole seconds since the last activity.
std::int64_t IdleSeconds(Door& door);

/// "Keyboard timeout after 4.0 minutes . . ." for 240 seconds, "... 1.50 ..." for 90.
std::string KeyboardTimeoutText(int keyboardTimeout);

/// Ends the session (never returning) when the caller was idle too long or his time is spent;
/// re-opens a serial port during the idle windows; otherwise returns.
void CheckTime(Door& door);

}  // namespace quill
