// The one input routine: every answer the caller gives, merged with the sysop's keyboard, echoed
// on both screens, with word wrap, time-outs and the sysop's keys; it is also the door's
// heartbeat (time limits, status refresh, carrier watch). PressEnter and PressEnterOrExit are
// the two small prompts built on it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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
  /// The caller's cursor and keypad keys give the digits of the numeric key pad (where the
  /// detective walks); elsewhere they are no part of an answer.
  bool cursorKeysWalk = false;
  /// The answer ends its line on both screens; a pause leaves the cursor where its prompt was.
  bool newLine = true;
};

/// The answer given when the time-out ran out.
inline constexpr std::string_view kTimedOutAnswer = "-1";
/// The answer given when the sysop pressed Esc to end a chat (the chat's own lines only).
inline constexpr std::string_view kChatEndedAnswer = "\x1b";

/// Reads one answer and returns it without the Enter: kTimedOutAnswer when the time-out ran
/// out, kChatEndedAnswer when the sysop ended a chat. An answer that would need a 21st wrapped
/// line ends there as if Enter had been pressed. The sysop's chat or shell may run inside it;
/// the answer typed so far is kept across them.
std::string GetInput(Door& door, const InputOptions& options);

/// One key within two minutes, not shown, taken at (row, col): the game's single-key answers.
InputOptions SilentKeyAt(int row, int col);

/// " Press (ENTER) to Continue " on the prompt row and a wait for Enter.
void PressEnter(Door& door);
/// The same pause offering one more thing: "Press (ENTER) to Continue, (N) leave a note". True
/// when the caller typed `key` (an upper-case letter, either case accepted) before the Enter.
bool PressEnterOrOffer(Door& door, char key, std::string_view offer);

/// " Press (ENTER) to Continue or (E) to Exit " and a wait for one key; true when it was E.
bool PressEnterOrExit(Door& door);

/// The caller's next key, or nothing when no whole key has arrived. A key sent as an escape
/// sequence is one key; the terminal's answer to the ANSI probe (ESC [ row ; column R) is none.
std::optional<CallerKey> ReadCallerKey(Door& door);

/// The caller's next typed character, or -1 when none waits; keys sent as escape sequences
/// are passed over.
int ReadCallerCharacter(Door& door);

/// Waits up to `millis` for a key on either side (returns early when one arrives), the caller
/// shown the screen first.
void WaitForKeys(Door& door, int millis);

/// The same wait without showing the caller anything: the terminal probe's waits for its
/// answers, which are no moment the caller must see the screen.
void WaitForLink(Door& door, int millis);

}  // namespace quill
