#include "doorkit/input.h"

#include <algorithm>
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
#include "doorkit/time_check.h"
#include "platform/cp437.h"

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

// The state of one answer besides caller.inputText (which chat and shell save and restore).
struct Answer {
  std::vector<std::string> wrapped;
  size_t wrappedLength = 0;
  int startColumn = 1;

  size_t Total(const CallerRecord& c) const { return wrappedLength + c.inputText.size(); }
};

void Backspace(Door& door, Answer& answer) {
  CallerRecord& c = door.caller;
  if (!c.inputText.empty()) {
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
    c.inputText.pop_back();
    door.console.MoveCursor(c.cursorRow, c.cursorCol);
    PresentLocal(door);
  }
  if (c.inputText.empty() && !answer.wrapped.empty()) {
    c.inputText = answer.wrapped.back();
    const int length = static_cast<int>(c.inputText.size());
    c.cursorCol =
        static_cast<std::int16_t>(length + (answer.wrapped.size() == 1 ? answer.startColumn : 1));
    c.cursorRow = static_cast<std::int16_t>(c.cursorRow - 1);
    Display(door, "", {.row = c.cursorRow, .col = c.cursorCol});
    answer.wrapped.pop_back();
    answer.wrappedLength = 0;
    for (const std::string& line : answer.wrapped) answer.wrappedLength += line.size();
  }
}

// Moves the last word to a new line once the echo reached column 80. False when the answer has
// no room for another wrapped line and must end.
bool WrapWord(Door& door, Answer& answer, Color echoFore, Color echoBack) {
  CallerRecord& c = door.caller;
  const size_t blank = c.inputText.rfind(' ');
  if (blank == std::string::npos) return true;  // one long word stays in column 80
  if (answer.wrapped.size() == kMaxWrappedLines) return false;
  const std::string fragment = c.inputText.substr(blank + 1);
  answer.wrapped.push_back(c.inputText.substr(0, blank + 1));
  answer.wrappedLength += blank + 1;
  c.cursorCol = static_cast<std::int16_t>(c.cursorCol - static_cast<int>(fragment.size()));
  Display(door, std::string(fragment.size(), ' '),
          {.fore = echoFore, .back = echoBack, .newLine = true});
  Display(door, fragment, {.fore = echoFore, .back = echoBack});
  c.inputText = fragment;
  return true;
}

void Finish(Door& door, const Answer& answer) {
  CallerRecord& c = door.caller;
  if (c.noNewline != 0) {
    c.noNewline = 0;
  } else {
    NewLines(door, 1);
  }
  if (!answer.wrapped.empty()) {
    std::string joined;
    for (const std::string& line : answer.wrapped) joined += line;
    c.inputText = joined + c.inputText;
  }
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

void GetInput(Door& door, const InputOptions& options) {
  const int maxLength = options.maxLength;
  const int timeoutSeconds = options.timeoutSeconds;
  const Color echoFore = options.echoFore;
  const Color echoBack = options.echoBack;
  CallerRecord& c = door.caller;
  c.inputText.clear();
  const bool cursorKeysWalk = door.cursorKeysWalk;
  door.cursorKeysWalk = false;
  const KeyWait keyWait(door);
  Answer answer;
  answer.startColumn = c.cursorCol;
  std::int64_t start = door.clock.MonotonicMillis();
  const std::int64_t limit = std::abs(static_cast<std::int64_t>(timeoutSeconds)) * 1000;
  // The status line is refreshed once in every 30-second slot of the day, the first time the
  // loop sees the slot; an answer begun on the slot's first second refreshes it at once.
  const int startSecond = SecondsSinceMidnight(door);
  int refreshedSlot = startSecond % 30 == 0 ? -1 : startSecond / 30;
  Display(door, options.prompt,
          {.fore = options.promptFore,
           .back = options.promptBack,
           .row = options.row,
           .col = options.col,
           .markup = true});
  // The question is on the caller's screen before its answer is read, typed ahead or not.
  PresentCaller(door);

  for (;;) {
    CheckTime(door);
    if (const int slot = SecondsSinceMidnight(door) / 30; slot != refreshedSlot) {
      refreshedSlot = slot;
      StatusLine(door);
    }

    int remote = 0;
    bool gotRemote = false;
    WatchCarrier(door);
    if (!c.localMode) {
      const std::optional<CallerKey> key = ReadCallerKey(door);
      WatchCarrier(door);
      if (key) {
        gotRemote = true;
        if (key->sequence) {
          // A cursor or keypad key is a digit only where the game walks; elsewhere it is
          // nothing, never its letters.
          remote = cursorKeysWalk ? KeypadDigit(key->code) : 0;
          if (key->code != 0) c.lastKey = key->code;
        } else {
          remote = (c.useFossil && key->code == '*') ? 0 : key->code;
          if (remote != 0) c.lastKey = remote;
        }
        NoteActivity(door);
      }
    }
    const int local = PollSysopKey(door);
    // An extended key (function key, arrow) carries no character, only its scan code.
    const int localChar = (local > 0 && local < 256) ? local : 0;

    if (IsBackspace(remote) || IsBackspace(localChar)) {
      Backspace(door, answer);
    } else if (remote == 13 || localChar == 13) {
      Finish(door, answer);
      return;
    } else if (EntersAnswer(remote) || EntersAnswer(localChar)) {
      NoteActivity(door);
      if (maxLength > 0 && !options.autoEnter &&
          answer.Total(c) >= static_cast<size_t>(maxLength)) {
        // The caller's bell: the answer is full. One byte, however many keys a caller sends.
        if (!c.localMode) SendToCaller(door, "\a");
      } else {
        // A local key wins; a remote character of the same pass is lost.
        const char ch = static_cast<char>(EntersAnswer(localChar) ? localChar : remote);
        if (options.echo) {
          c.markupOff = 1;  // typed markers are shown as typed
          Display(door, std::string(1, ch), {.fore = echoFore, .back = echoBack});
        }
        c.inputText += ch;
        if (c.cursorCol >= 80 && !WrapWord(door, answer, echoFore, echoBack)) {
          Finish(door, answer);
          return;
        }
        if (maxLength > 0 && options.autoEnter &&
            answer.Total(c) >= static_cast<size_t>(maxLength)) {
          Finish(door, answer);
          return;
        }
      }
    } else if (RefusedCharacter(remote)) {
      if (!c.localMode) SendToCaller(door, "\a");
    }

    if (local != 0) {
      NoteActivity(door);
      c.lastKey = local;
      const SysopKeyOutcome outcome = HandleSysopKey(door, local);
      if (outcome == SysopKeyOutcome::kEndChat) {
        c.inputText = "\x1b";
        return;
      }
      // The caller waited through the sysop's chat or shell: the answer's time starts again.
      if (outcome == SysopKeyOutcome::kReturned) start = door.clock.MonotonicMillis();
    }

    const std::int64_t elapsed = door.clock.MonotonicMillis() - start;
    if (timeoutSeconds != 0 && elapsed > limit) {
      c.inputText = "-1";
      return;
    }

    if (gotRemote || local != 0) continue;
    if (!c.localMode && door.link != nullptr && door.link->CharactersWaiting()) continue;
    // Nothing came: sleep until a key arrives or the next second (or the time-out, or the end
    // of the wait for the rest of an escape sequence) is due.
    std::int64_t wait = kLongestWaitMillis - elapsed % kLongestWaitMillis;
    if (timeoutSeconds != 0) wait = std::min(wait, limit + 1 - elapsed);
    if (door.callerKeys.Pending())
      wait = std::min(wait, door.callerKeys.MillisUntilGiveUp(door.clock.MonotonicMillis()));
    PresentLocal(door);
    WaitForKeys(door, static_cast<int>(std::max<std::int64_t>(wait, 1)));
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

void PressEnter(Door& door) {
  CallerRecord& c = door.caller;
  if (c.cursorRow == 23) NewLines(door, 1);
  const bool ansi = c.ansiOn;
  const int savedRow = c.cursorRow;
  const int savedColumn = c.cursorCol;
  if (ansi) {
    ClearToEol(door, 23, 1, Black);
    Display(door, " Press (%}ENTER}) to Continue ",
            {.fore = LightRed, .row = 23, .col = 1, .center = true, .markup = true});
  } else {
    if (c.cursorRow < 23) NewLines(door, 1);
    Display(door, std::string(27, ' ') + "Press (ENTER) to Continue");
  }
  c.noNewline = 1;
  GetInput(door, {.maxLength = 80, .echoFore = Black, .echo = false});
  if (ansi) {
    ClearToEol(door, 23, 1, Black);
    c.cursorRow = static_cast<std::int16_t>(savedRow);
    c.cursorCol = static_cast<std::int16_t>(savedColumn);
  }
}

void PressEnterOrExit(Door& door) {
  CallerRecord& c = door.caller;
  if (c.cursorRow == 23) {
    NewLines(door, 1);
  } else {
    ClearToEol(door, 23, 1, Black);
  }
  const bool ansi = c.ansiOn;
  const int savedRow = c.cursorRow;
  const int savedColumn = c.cursorCol;
  if (ansi) {
    ClearToEol(door, 23, 1, Black);
    Display(door, " Press (%}ENTER}) to Continue or (%}E}) to Exit ",
            {.fore = LightRed, .row = 23, .col = 1, .center = true, .markup = true});
  } else {
    if (c.cursorRow < 23) NewLines(door, 1);
    Display(door, std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit",
            {.newLine = true});
  }
  c.noNewline = 1;
  GetInput(door, {.maxLength = 1, .echoFore = LightGreen, .autoEnter = true, .echo = false});
  if (ansi) {
    ClearToEol(door, 23, 1, Black);
    c.cursorRow = static_cast<std::int16_t>(savedRow);
    c.cursorCol = static_cast<std::int16_t>(savedColumn);
  }
}

}  // namespace quill
