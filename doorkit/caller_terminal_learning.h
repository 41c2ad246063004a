// Learning the caller's terminal, once, as the session starts: the sysop's setting over the
// board's word (which the drop-file reader has put into door.callerTerminal), then the link's own
// size, then one short probe of the terminal itself with cursor-position requests (ESC [6n),
// whose answers tell whether it speaks ANSI, which character set it shows and how large its
// screen is. The probe talks to the link as opened; the link speaks the character set decided
// only after it.
#pragma once

#include <optional>

namespace quill {

struct Door;

/// Learns door.callerTerminal. The sysop's DOOR_CHARSET (utf8 or utf-8; auto or unset leaves it
/// to the board and the probe; any other value, such as cp437, is code page 437) wins over the
/// board's BBSDEV.DRP. A local session is the sysop's console: ANSI in code page 437, never
/// probed. A remote caller is asked for ANSI: one the drop file vouches for (its ANSI flag, or
/// the caller's colour) is asked once and waited for at most 3.5 seconds, and keeps ANSI when his
/// terminal stays silent; any other caller gets two tries of two seconds (each ending as soon as
/// the answer is in) and keeps the drop file's word. The link's own size (a pseudo-terminal's,
/// telnet NAWS) comes before the probe's, except a pseudo-terminal or a drop file of exactly
/// 80 x 25, which may be a board's fixed one. A terminal that answered is then asked, in one burst,
/// what the door does not know yet: the character set (CR, the bytes EF BB BF, a cursor report:
/// three columns moved is code page 437, none or one is UTF-8) and the size (a cursor report from
/// the bottom right corner). What the probe drew is cleared. The link then speaks the character
/// set decided, and the status line shows the result.
void LearnCallerTerminal(Door& door);

/// The sysop's DOOR_CHARSET, which wins over what the board said (utf8 or utf-8; auto or unset
/// says nothing; any other value is code page 437).
void TakeSysopCharset(Door& door);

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
  /// How many reports have ended (their "R" read), whole or not.
  int Ends() const { return ends_; }

 private:
  enum class State { kText, kEscape, kRow, kColumn } state_ = State::kText;
  bool sawBracket_ = false;
  int row_ = 0;
  int column_ = 0;
  int ends_ = 0;
};

}  // namespace quill
