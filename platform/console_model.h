// The local console kept in memory: 80 × 25 cells of a code page 437 character and a PC text
// attribute, a cursor and a text window. Everything the door shows locally lands here first; the
// sysop's terminal (if any) is only a mirror of this model, so screen read-back (box shadows, the
// chat's screen save) works the same with or without a real terminal.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ansi_interpreter.h"

namespace quill {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

/// Which colours of a cell are the terminal's own default ones (after ESC[0m) rather than the
/// attribute's: only a model that keeps them apart (KeepDefaultColours) sets them.
inline constexpr std::uint8_t kDefaultFore = 1;
inline constexpr std::uint8_t kDefaultBack = 2;

/// One screen cell: code page 437 character and PC attribute (back × 16 + fore, +128 blink).
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  std::uint8_t defaults = 0;  ///< kDefaultFore, kDefaultBack
  bool operator==(const Cell&) const = default;
};

class ConsoleModel {
 public:
  ConsoleModel();

  // --- Writing -------------------------------------------------------------------------------
  /// Writes bytes as the console device would: ANSI sequences are interpreted, the rest drawn
  /// in the current attribute at the cursor (CR, LF, BS, BEL, FF handled).
  void Write(std::string_view bytes);
  /// Puts one character with an attribute at a 1-based position without moving the cursor.
  void PutCell(int row, int column, std::uint8_t character, std::uint8_t attribute);
  /// Clears the text window in the current attribute and homes the cursor to its top.
  void ClearWindow();
  /// Clears the whole 25-row screen in the current attribute; cursor to 1,1.
  void ClearAll();

  // --- Cursor and window -----------------------------------------------------------------------
  void MoveCursor(int row, int column);  ///< 1-based, clamped to the screen
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }
  /// Column 80 was just written: the next character goes to column 1 of the next row.
  bool WrapPending() const { return pendingWrap_; }
  void SetCursorVisible(bool visible);
  bool CursorVisible() const { return cursorVisible_; }
  /// Rows that text scrolls within: 1-23 normally, 1-25 while the status lines are drawn.
  void SetWindow(int top, int bottom);
  int WindowTop() const { return windowTop_; }
  int WindowBottom() const { return windowBottom_; }
  void SetAttribute(std::uint8_t attribute) {
    attribute_ = attribute;
    defaults_ = 0;
  }
  std::uint8_t Attribute() const { return attribute_; }
  /// A blank in the colour the next character gets (the terminal's default colours marked).
  Cell Blank() const { return Cell{' ', attribute_, defaults_}; }

  /// From now on "the terminal's default colours" (ESC[0m, and every colour before the first
  /// colour sequence) are kept apart from grey on black, as a terminal whose own colours are
  /// others shows them: a model of a caller's screen needs this, the local console does not.
  void KeepDefaultColours() {
    keepDefaults_ = true;
    defaults_ = kDefaultFore | kDefaultBack;
  }

  // --- Reading back --------------------------------------------------------------------------
  Cell CellAt(int row, int column) const;  ///< 1-based; outside the screen: a blank cell
  /// The characters of a row (1-based columns from..to) as code page 437 bytes.
  std::string RowText(int row, int from = 1, int to = kScreenColumns) const;
  /// Bells rung since the start (the mirror rings the terminal's bell for each new one).
  int BellCount() const { return bells_; }
  /// Times the text window scrolled up since the start (the lean wire scrolls the caller's
  /// screen as often where it holds text the door never wrote).
  int ScrollCount() const { return scrolls_; }
  /// Grows on every change, so a mirror knows when to redraw.
  std::uint64_t Revision() const { return revision_; }

  // Called by the interpreter.
  void DrawCharacter(std::uint8_t character);
  void LineFeed();
  void CarriageReturn() { cursorColumn_ = 1; Touch(); }
  void Backspace();
  void Bell() { ++bells_; Touch(); }
  void CursorUp(int n);
  void CursorDown(int n);
  void CursorForward(int n);
  void CursorBack(int n);
  void SaveCursor() { savedRow_ = cursorRow_; savedColumn_ = cursorColumn_; }
  void RestoreCursor() { MoveCursor(savedRow_, savedColumn_); }
  void EraseDisplay(int mode);
  void EraseLine(int mode);
  void SelectGraphicRendition(int parameter);

 private:
  void ScrollWindowUp();
  void Touch() { ++revision_; }
  Cell& At(int row, int column) { return cells_[(row - 1) * kScreenColumns + (column - 1)]; }

  std::array<Cell, kScreenColumns * kScreenRows> cells_{};
  AnsiInterpreter interpreter_;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  int savedRow_ = 1;
  int savedColumn_ = 1;
  int windowTop_ = 1;
  int windowBottom_ = 25;
  bool cursorVisible_ = true;
  bool pendingWrap_ = false;
  std::uint8_t attribute_ = 0x07;
  std::uint8_t defaults_ = 0;
  bool keepDefaults_ = false;
  int bells_ = 0;
  int scrolls_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace quill
