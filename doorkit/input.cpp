#include "doorkit/input.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

#include "doorkit/boxes.h"
#include "doorkit/carrier.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/session_clock.h"
#include "doorkit/status_line.h"
#include "doorkit/sysop_keys.h"
#include "doorkit/terminal_resize.h"
#include "doorkit/time_check.h"
#include "doorkit/time_warning.h"
#include "platform/cp437.h"
#include "platform/text.h"

namespace quill {
namespace {

// A chat line that never meets Enter can wrap this many times; the next wrap ends the answer
// instead, keeping every character typed.
constexpr size_t kMaxWrappedLines = 20;
// The loop looks at the clock at least this often (time limits, status refresh, time-out).
constexpr int kLongestWaitMillis = 1000;

// At most this many of the caller's bytes are read in one pass, so a flood that forms no key
// cannot hold the loop away from the time limits.
constexpr int kMostBytesPerPass = 64;

// Terminals send either BS (8) or DEL (127) for the Backspace key.
bool IsBackspace(int ch) {
  return ch == 8 || ch == 127;
}

// A character that enters an answer: printable ASCII, and the code page 437 letters (é, ü, ñ,
// ß ...) that names hold, typed on a code page 437 terminal or translated from UTF-8.
bool EntersAnswer(int ch) {
  return (ch >= 32 && ch < 127) ||
         (ch >= 128 && ch < 256 && IsCp437Letter(static_cast<std::uint8_t>(ch)));
}

// A typed character the door cannot take: one without a code page 437 glyph, or a glyph that is
// no letter (box drawing, symbols). It is refused with a bell.
bool RefusedCharacter(int ch) {
  return ch == kNoGlyph || (ch >= 128 && ch < 256 && !EntersAnswer(ch));
}

// One answer being typed: the line at the cursor and the lines word wrap moved above it. It
// lives in GetInput's own frame, so a chat run inside the answer (with answers of its own)
// leaves it as it was.
struct Answer {
  std::string line;
  std::vector<std::string> wrapped;
  int startColumn = 1;

  size_t Length() const {
    size_t length = line.size();
    for (const std::string& part : wrapped) length += part.size();
    return length;
  }
  bool Full(const InputOptions& options) const {
    return options.maxLength > 0 && Length() >= static_cast<size_t>(options.maxLength);
  }
  std::string Whole() const {
    std::string whole;
    for (const std::string& part : wrapped) whole += part;
    return whole + line;
  }
};

// The keys one pass of the loop found: the caller's character (0 for none or a key that is no
// character), whether the caller sent anything, and the sysop's key with its character.
struct PassKeys {
  int remote = 0;
  bool gotRemote = false;
  int local = 0;
  int localChar = 0;
};

void Backspace(Door& door, Answer& answer) {
  CallerRecord& c = door.caller;
  if (!answer.line.empty()) {
    const bool shown = c.localDisplay;
    int row = shown ? door.console.CursorRow() : c.cursorRow;
    int column = shown ? door.console.CursorColumn() : c.cursorCol;
    if (column > 1) {
      --column;
    } else if (row > 1) {
      --row;
      column = 80;
    }
    if (shown) door.console.PutCell(row, column, ' ', door.console.Attribute());
    c.cursorRow = static_cast<std::int16_t>(row);
    c.cursorCol = static_cast<std::int16_t>(column);
    if (!c.localMode) SendToCaller(door, "\b \b");
    answer.line.pop_back();
    door.console.MoveCursor(c.cursorRow, c.cursorCol);
    PresentLocal(door);
  }
  if (answer.line.empty() && !answer.wrapped.empty()) {
    answer.line = answer.wrapped.back();
    const int length = static_cast<int>(answer.line.size());
    c.cursorCol =
        static_cast<std::int16_t>(length + (answer.wrapped.size() == 1 ? answer.startColumn : 1));
    c.cursorRow = static_cast<std::int16_t>(c.cursorRow - 1);
    Display(door, "", {.row = c.cursorRow, .col = c.cursorCol});
    answer.wrapped.pop_back();
  }
}

// Moves the last word to a new line once the echo reached column 80. False when the answer has
// no room for another wrapped line and must end.
bool WrapWord(Door& door, Answer& answer, const InputOptions& options) {
  CallerRecord& c = door.caller;
  const size_t blank = answer.line.rfind(' ');
  if (blank == std::string::npos) return true;  // one long word stays in column 80
  if (answer.wrapped.size() == kMaxWrappedLines) return false;
  const std::string fragment = answer.line.substr(blank + 1);
  answer.wrapped.push_back(answer.line.substr(0, blank + 1));
  c.cursorCol = static_cast<std::int16_t>(c.cursorCol - static_cast<int>(fragment.size()));
  Display(door, std::string(fragment.size(), ' '),
          {.fore = options.echoFore, .back = options.echoBack, .newLine = true});
  Display(door, fragment, {.fore = options.echoFore, .back = options.echoBack});
  answer.line = fragment;
  return true;
}

// The whole answer, once Enter (or a full answer with autoEnter) ended it.
std::string Finish(Door& door, const Answer& answer, const InputOptions& options) {
  if (options.newLine) NewLines(door, 1);
  return answer.Whole();
}

// A key of the caller's waits to be read.
bool CallerTypedAhead(Door& door) {
  return !door.caller.localMode && door.link != nullptr && door.link->CharactersWaiting();
}

// Shows the question. It goes on the caller's screen when the door comes to wait for its
// answer: a key he typed ahead answers it at once, and on a lean line a screen the next waiting
// key replaces at once is not worth its bytes (the latest screen is sent, not every one).
void AskQuestion(Door& door, const InputOptions& options) {
  Display(door, options.prompt,
          {.fore = options.promptFore,
           .back = options.promptBack,
           .row = options.row,
           .col = options.col,
           .markup = true});
  if (!CallerTypedAhead(door)) PresentCaller(door);
}

// The door's heartbeat on every pass: the time limits, and the status line refreshed once in
// every 30-second slot of the day, the first time the loop sees the slot; an answer begun on a
// slot's first second refreshes it at once.
class Heartbeat {
 public:
  explicit Heartbeat(Door& door) {
    const int startSecond = SecondsSinceMidnight(door);
    refreshedSlot_ = startSecond % 30 == 0 ? -1 : startSecond / 30;
  }

  void Beat(Door& door) {
    CheckTime(door);
    TakeScreenSizeChange(door);
    if (const int slot = SecondsSinceMidnight(door) / 30; slot != refreshedSlot_) {
      refreshedSlot_ = slot;
      StatusLine(door);
    }
  }

 private:
  int refreshedSlot_ = -1;
};

// Reads this pass's keys from both sides.
PassKeys ReadPassKeys(Door& door, const InputOptions& options) {
  CallerRecord& c = door.caller;
  PassKeys keys;
  WatchCarrier(door);
  if (!c.localMode) {
    const std::optional<CallerKey> key = ReadCallerKey(door);
    WatchCarrier(door);
    if (key) {
      keys.gotRemote = true;
      if (key->sequence) {
        // A cursor or keypad key is a digit only where the game walks; elsewhere it is
        // nothing, never its letters.
        keys.remote = options.cursorKeysWalk ? KeypadDigit(key->code) : 0;
        if (key->code != 0) c.lastKey = key->code;
      } else {
        keys.remote = (c.useFossil && key->code == '*') ? 0 : key->code;
        if (keys.remote != 0) c.lastKey = keys.remote;
      }
      NoteActivity(door);
    }
  }
  keys.local = PollSysopKey(door);
  // An extended key (function key, arrow) carries no character, only its scan code.
  keys.localChar = (keys.local > 0 && keys.local < 256) ? keys.local : 0;
  return keys;
}

// Enters the typed character (a local key wins; a remote character of the same pass is lost).
// True when the answer is complete: full with autoEnter, or out of room for another wrapped
// line.
bool EnterCharacter(Door& door, Answer& answer, const InputOptions& options, const PassKeys& keys) {
  CallerRecord& c = door.caller;
  NoteActivity(door);
  if (answer.Full(options) && !options.autoEnter) {
    // The caller's bell: the answer is full. One byte, however many keys a caller sends.
    if (!c.localMode) SendToCaller(door, "\a");
    return false;
  }
  const char ch = static_cast<char>(EntersAnswer(keys.localChar) ? keys.localChar : keys.remote);
  if (options.echo)
    Display(door, std::string(1, ch), {.fore = options.echoFore, .back = options.echoBack});
  answer.line += ch;
  if (c.cursorCol >= 80 && !WrapWord(door, answer, options)) return true;
  return options.autoEnter && answer.Full(options);
}

// Sleeps until a key arrives or the next second (or the time-out, or the end of the wait for
// the rest of an escape sequence) is due.
void WaitForNextPass(Door& door, const InputOptions& options, std::int64_t elapsed,
                     std::int64_t limit) {
  std::int64_t wait = kLongestWaitMillis - elapsed % kLongestWaitMillis;
  if (options.timeoutSeconds != 0) wait = std::min(wait, limit + 1 - elapsed);
  if (door.callerKeys.Pending())
    wait = std::min(wait, door.callerKeys.MillisUntilGiveUp(door.clock.MonotonicMillis()));
  PresentLocal(door);
  WaitForKeys(door, static_cast<int>(std::max<std::int64_t>(wait, 1)));
}

}  // namespace

std::optional<CallerKey> ReadCallerKey(Door& door) {
  if (door.link == nullptr) return std::nullopt;
  const std::int64_t now = door.clock.MonotonicMillis();
  for (int read = 0; read < kMostBytesPerPass; ++read) {
    const int byte = door.link->ReadCharacter();
    if (byte < 0) break;
    if (auto key = door.callerKeys.Take(static_cast<std::uint8_t>(byte), now)) return key;
  }
  return door.callerKeys.GiveUp(now);
}

int ReadCallerCharacter(Door& door) {
  while (const std::optional<CallerKey> key = ReadCallerKey(door)) {
    if (!key->sequence) return key->code;
  }
  return -1;
}

void WaitForKeys(Door& door, int millis) {
  PresentCaller(door);
  WaitForLink(door, millis);
}

void WaitForLink(Door& door, int millis) {
  if (millis <= 0) return;
  if (door.inputWait == nullptr) {
    door.clock.SleepMillis(millis);
    return;
  }
  const int linkFd =
      (!door.caller.localMode && door.link != nullptr) ? door.link->Descriptor() : -1;
  const int keyboardFd = door.terminal != nullptr ? door.terminal->Descriptor() : -1;
  std::vector<WaitDescriptor> watcherFds;
  if (door.watchers != nullptr) door.watchers->AddWaitDescriptors(watcherFds);
  door.inputWait->WaitForInput(linkFd, keyboardFd, watcherFds, millis);
}

std::string GetInput(Door& door, const InputOptions& options) {
  CallerRecord& c = door.caller;
  const KeyWait keyWait(door);
  Answer answer;
  answer.startColumn = c.cursorCol;
  std::int64_t start = door.clock.MonotonicMillis();
  const std::int64_t limit = std::abs(static_cast<std::int64_t>(options.timeoutSeconds)) * 1000;
  Heartbeat heartbeat(door);
  AskQuestion(door, options);

  for (;;) {
    heartbeat.Beat(door);
    const PassKeys keys = ReadPassKeys(door, options);
    if (keys.gotRemote || keys.local != 0) TakeWarningAway(door);

    if (IsBackspace(keys.remote) || IsBackspace(keys.localChar)) {
      Backspace(door, answer);
    } else if (keys.remote == 13 || keys.localChar == 13) {
      return Finish(door, answer, options);
    } else if (EntersAnswer(keys.remote) || EntersAnswer(keys.localChar)) {
      if (EnterCharacter(door, answer, options, keys)) return Finish(door, answer, options);
    } else if (RefusedCharacter(keys.remote)) {
      if (!c.localMode) SendToCaller(door, "\a");
    }

    if (keys.local != 0) {
      NoteActivity(door);
      c.lastKey = keys.local;
      const SysopKeyOutcome outcome = HandleSysopKey(door, keys.local);
      if (outcome == SysopKeyOutcome::kEndChat) return std::string(kChatEndedAnswer);
      // The caller waited through the sysop's chat or shell: the answer's time starts again.
      if (outcome == SysopKeyOutcome::kReturned) start = door.clock.MonotonicMillis();
    }

    const std::int64_t elapsed = door.clock.MonotonicMillis() - start;
    if (options.timeoutSeconds != 0 && elapsed > limit) return std::string(kTimedOutAnswer);

    if (keys.gotRemote || keys.local != 0) continue;
    if (CallerTypedAhead(door)) continue;
    WaitForNextPass(door, options, elapsed, limit);
  }
}

InputOptions SilentKeyAt(int row, int col) {
  return {.maxLength = 1,
          .timeoutSeconds = 120,
          .echoFore = Black,
          .autoEnter = true,
          .promptFore = Black,
          .row = row,
          .col = col,
          .echo = false};
}

namespace {

std::string PressEnterWith(Door& door, std::string_view ansiText, std::string_view plainText) {
  CallerRecord& c = door.caller;
  if (c.cursorRow == kPromptRow) NewLines(door, 1);
  const bool ansi = door.callerTerminal.Ansi();
  const int savedRow = c.cursorRow;
  const int savedColumn = c.cursorCol;
  if (ansi) {
    ClearToEol(door, kPromptRow, 1, Black);
    Display(door, ansiText,
            {.fore = LightRed, .row = kPromptRow, .col = 1, .center = true, .markup = true});
  } else {
    if (c.cursorRow < kPromptRow) NewLines(door, 1);
    Display(door, plainText);
  }
  std::string answer =
      GetInput(door, {.maxLength = 80, .echoFore = Black, .echo = false, .newLine = false});
  if (ansi) {
    ClearToEol(door, kPromptRow, 1, Black);
    c.cursorRow = static_cast<std::int16_t>(savedRow);
    c.cursorCol = static_cast<std::int16_t>(savedColumn);
  }
  return answer;
}

}  // namespace

void PressEnter(Door& door) {
  PressEnterWith(door, " Press (%}ENTER}) to Continue ",
                 std::string(27, ' ') + "Press (ENTER) to Continue");
}

bool PressEnterOrOffer(Door& door, char key, std::string_view offer) {
  const std::string ansiText =
      " Press (%}ENTER}) to Continue, (%}" + std::string(1, key) + "}) " + std::string(offer) + " ";
  const std::string plain =
      "Press (ENTER) to Continue, (" + std::string(1, key) + ") " + std::string(offer);
  const std::string answer = PressEnterWith(
      door, ansiText, std::string(plain.size() < 80 ? (80 - plain.size()) / 2 : 0, ' ') + plain);
  return answer.size() == 1 && std::toupper(static_cast<unsigned char>(answer[0])) == key;
}

bool PressEnterOrExit(Door& door) {
  CallerRecord& c = door.caller;
  if (c.cursorRow == kPromptRow) {
    NewLines(door, 1);
  } else {
    ClearToEol(door, kPromptRow, 1, Black);
  }
  const bool ansi = door.callerTerminal.Ansi();
  const int savedRow = c.cursorRow;
  const int savedColumn = c.cursorCol;
  if (ansi) {
    ClearToEol(door, kPromptRow, 1, Black);
    Display(door, " Press (%}ENTER}) to Continue or (%}E}) to Exit ",
            {.fore = LightRed, .row = kPromptRow, .col = 1, .center = true, .markup = true});
  } else {
    if (c.cursorRow < kPromptRow) NewLines(door, 1);
    Display(door, std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit",
            {.newLine = true});
  }
  const std::string answer = GetInput(
      door,
      {.maxLength = 1, .echoFore = LightGreen, .autoEnter = true, .echo = false, .newLine = false});
  if (ansi) {
    ClearToEol(door, kPromptRow, 1, Black);
    c.cursorRow = static_cast<std::int16_t>(savedRow);
    c.cursorCol = static_cast<std::int16_t>(savedColumn);
  }
  return UpperCase(answer) == "E";
}

}  // namespace quill
