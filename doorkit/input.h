// The one input routine: every answer the caller gives, merged with the sysop's keyboard, echoed
// on both screens, with word wrap, time-outs and the sysop's keys; it is also the door's
// heartbeat (time limits, status refresh, carrier watch). PressEnter and PressEnterOrExit are
// the two small prompts built on it.
#pragma once

#include <optional>
#include <string>

#include "doorkit/caller_keys.h"
#include "platform/color.h"

namespace quill {

struct Door;

/// What an answer may be and where it is typed; each field left out keeps the default here.
struct InputOptions {
  int maxLength = 0;       ///< 0 or less: no limit
  int timeoutSeconds = 0;  ///< 0: none; a negative number counts as its absolute value
  Color echoFore = White;
  Color echoBack = Black;
  bool autoEnter = false;  ///< the answer ends when it reaches maxLength (else: a bell)
  std::string prompt = {};  ///< shown (with colour markup) before the answer
  Color promptFore = LightCyan;
  Color promptBack = Black;
  int row = 0;       ///< 0 keeps the shared cursor's row
  int col = 0;       ///< 0 keeps the shared cursor's column
  bool echo = true;  ///< the keys are shown as typed
};

/// Reads one answer into caller.inputText (without the Enter); "-1" when the time-out ran out;
/// the Esc character when the sysop ended a chat. An answer that would need a 21st wrapped line
/// ends there as if Enter had been pressed.
void GetInput(Door& door, const InputOptions& options);

/// The game's single-key answers: one key within two minutes, not shown, taken at (row, col).
InputOptions SilentKeyAt(int row, int col);

/// " Press (ENTER) to Continue " on row 23 and a wait for Enter.
void PressEnter(Door& door);

/// " Press (ENTER) to Continue or (E) to Exit " and a wait for one key; the caller tests
/// caller.inputText in upper case against "E".
void PressEnterOrExit(Door& door);

/// The caller's next key, or nothing when no whole key has arrived. A key sent as an escape
/// sequence is one key; the terminal's answer to the ANSI probe (ESC [ row ; column R) is none.
std::optional<CallerKey> ReadCallerKey(Door& door);

/// The caller's next typed character, or -1 when none waits; keys sent as escape sequences
/// are passed over.
int ReadCallerCharacter(Door& door);

/// Waits up to `millis` for a key on either side (returns early when one arrives).
void WaitForKeys(Door& door, int millis);

}  // namespace quill
