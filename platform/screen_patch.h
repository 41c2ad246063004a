// Writing cells onto an ANSI terminal in few bytes, the way a careful ANSI artist does: the
// cheapest cursor move (absolute, relative, or re-sending the cells between), colour only where
// it changes, ESC[K where a line ends in blanks. The build encodes its pictures with it, and the
// lean wire sends the difference between the caller's screen and the door's model of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/console_model.h"

namespace quill {

/// What the encoder knows of the terminal it writes to.
struct TerminalState {
  int row = 0;  ///< 1-based; 0 while unknown (the first move is absolute)
  int column = 0;
  /// Column 80 was just written: terminals differ on where the cursor stands, so the next
  /// move is absolute.
  bool wrapPending = false;
  /// The colour set: the PC attribute, plus the cell's `defaults` × 256 for the terminal's own
  /// colours; -1 while unknown.
  int attribute = -1;
};

/// True when a caller cannot tell the two cells apart: the same character, background and blink,
/// and the same foreground unless the character is a blank (which shows no foreground).
bool LooksAlike(Cell a, Cell b);

/// The shortest SGR sequence that turns colour `from` (-1: unknown) into `to` (a PC attribute,
/// plus the terminal's own colours as in TerminalState); "" when nothing changes.
std::string AttributeChange(int from, int to);

/// A set of cells to bring onto a terminal of `rows` rows and 80 columns. Cells not wanted are
/// left alone; cells known are what the terminal shows now (the rest may hold anything).
class ScreenPatch {
 public:
  /// `lastSafeRow`: a line feed from a row before it never scrolls the terminal.
  ScreenPatch(int rows, int lastSafeRow);

  void Want(int row, int column, Cell cell);
  void Know(int row, int column, Cell cell);
  /// May ESC[K erase a line's end? Only with a black background or the terminal's own, and no
  /// blink, in effect, so terminals that clear with the normal background agree.
  void AllowErase(bool allow) { allowErase_ = allow; }

  /// May moves use line feeds, backspaces and carriage returns alone (as ANSI.SYS knows them),
  /// and a blank any colour that shows its background? (A caller's screen; the pictures keep
  /// their encoding.)
  void AllowShortCuts(bool allow) { shortCuts_ = allow; }

  /// The bytes that write every wanted cell that differs from what is known, then put the cursor
  /// at row, column (with `wrapPending`: the cell at row, 80 is written last, leaving the cursor
  /// as a character written there does). `state` is brought up to date.
  std::string Encode(TerminalState& state, int row, int column, bool wrapPending) const;

 private:
  struct Slot {
    std::optional<Cell> want;
    std::optional<Cell> known;
  };
  using Line = std::vector<Slot>;  // columns 1-80 at 0-79

  std::string EncodeRow(TerminalState& state, int row, Line line, int eraseFrom) const;
  std::string WriteCell(TerminalState& state, Cell cell) const;
  std::string MoveTo(const TerminalState& state, int row, int column) const;

  int rows_;
  int lastSafeRow_;
  bool allowErase_ = false;
  bool shortCuts_ = false;
  std::vector<Line> lines_;
};

}  // namespace quill
