// The sysop's keys, read from the local keyboard only (the caller cannot send them): time and
// security changes, the status legend and toggles, chat, the shell, the local display, and
// sending the caller back to the board.
#pragma once

namespace quill {

struct Door;

/// What a sysop key asks of the input loop.
enum class SysopKeyOutcome {
  kNone,      ///< go on reading the answer
  kEndChat,   ///< Esc during a chat: the chat's answer ends at once
  kReturned,  ///< a chat or the shell ran and the screen was restored
};

/// Carries out the key with PC key code `keyCode` (keys without a meaning do nothing).
SysopKeyOutcome HandleSysopKey(Door& door, int keyCode);

/// F9: turns the local display off (a blank screen but for a note saying so, and the status
/// rows) or back on.
void ToggleLocalDisplay(Door& door);

}  // namespace quill
