// The sysop's chat (F10): both sides type into one shared screen until the sysop presses Esc;
// the chat's length is given back to the caller and the interrupted screen returns (the answer
// the chat interrupted waits, as typed so far, in its own GetInput).
#pragma once

namespace quill {

struct Door;

/// Runs the chat from inside GetInput (never while a chat already runs).
void RunChat(Door& door);

/// Minutes from `startMinute` to `endMinute` (minutes of the day), across midnight too.
int ChatMinutes(int startMinute, int endMinute);

}  // namespace quill
