// Learning the caller's terminal: the sysop's and the board's word first, then one short probe
// of the terminal itself with cursor-position requests (ESC [6n), whose answers tell whether it
// speaks ANSI, which character set it shows and how large its screen is.
#pragma once

#include <optional>

namespace quill {

struct Door;

/// Takes what is known before the link is open into door.callerTerminal: the sysop's
/// DOOR_CHARSET (utf8 or utf-8; auto or unset leaves it to the board and the probe; any other
/// value, such as cp437, is code page 437) over the
/// board's BBSDEV.DRP, and the drop file's ANSI flag (caller.ansiOn or caller.colorOn set).
void TakeTerminalSettings(Door& door);

/// Asks the terminal for ANSI and sets caller.ansiOn when it answers. A caller the drop
/// file vouches for is asked once and waited for at most one second, and keeps ANSI when his
/// terminal stays silent; any other caller gets two tries of two seconds (each ending as soon
/// as the answer is in) and keeps the drop file's setting. A terminal that answered is then
/// asked, in one burst, what the door does not know yet: the character set (CR, the bytes
/// EF BB BF, a cursor report: three columns moved is code page 437, none or one is UTF-8) and
/// the size (a cursor report from the bottom right corner), after the link's own size (a
/// pseudo-terminal's, telnet NAWS). What the probe drew is cleared. The link then speaks the
/// character set decided. A local session always has ANSI and is not probed.
void DetectAnsi(Door& door);

/// A cursor-position report.
struct CursorPosition {
  int row = 0;
  int column = 0;
};

/// Reads a terminal's answers byte by byte: the '[' that says ANSI, and whole cursor-position
/// reports (ESC [ row ; column R); other bytes are passed over.
class CursorReportReader {
 public:
  /// A whole report when `byte` ends one.
  std::optional<CursorPosition> Take(int byte);
  bool SawBracket() const { return sawBracket_; }
  /// A report has begun (its Esc, or more) and not ended.
  bool InsideReport() const { return state_ != State::kText; }
  /// ... and its "ESC [" is in.
  bool PastBracket() const { return state_ == State::kRow || state_ == State::kColumn; }

 private:
  enum class State { kText, kEscape, kRow, kColumn } state_ = State::kText;
  bool sawBracket_ = false;
  int row_ = 0;
  int column_ = 0;
};

}  // namespace quill
