/*
 * Write hands bytes to the interpreter, which calls back this model's drawing, cursor, erase and
 * colour methods. These update a row-major array of cells, the cursor, a text window and the
 * current attribute. Readers use CellAt and RowText. Most changes call Touch, which raises the
 * revision so a mirror knows to redraw.
 */
#include "platform/console_model.h"

#include <algorithm>

namespace quill {
namespace {

// ANSI colour digit -> PC colour number (the two orders differ: ANSI red is 1, PC red is 4).
constexpr std::uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

ConsoleModel::ConsoleModel() = default;

void ConsoleModel::Write(std::string_view bytes) { interpreter_.Feed(bytes, *this); }

void ConsoleModel::PutCell(int row, int column, std::uint8_t character, std::uint8_t attribute) {
  // A position off the screen is ignored without any change.
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return;
  At(row, column) = Cell{character, attribute};
  Touch();
}

void ConsoleModel::ClearWindow() {
  // Only the window's rows are blanked, so rows outside it, such as the status lines, survive.
  for (int row = windowTop_; row <= windowBottom_; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) At(row, column) = Blank();
  cursorRow_ = windowTop_;
  cursorColumn_ = 1;
  pendingWrap_ = false;
  Touch();
}

void ConsoleModel::ClearAll() {
  cells_.fill(Blank());
  cursorRow_ = 1;
  cursorColumn_ = 1;
  pendingWrap_ = false;
  Touch();
}

void ConsoleModel::MoveCursor(int row, int column) {
  cursorRow_ = std::clamp(row, 1, kScreenRows);
  cursorColumn_ = std::clamp(column, 1, kScreenColumns);
  pendingWrap_ = false;
  Touch();
}

void ConsoleModel::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  Touch();
}

void ConsoleModel::SetWindow(int top, int bottom) {
  // Bottom is clamped to at least top, so SetWindow(10, 5) gives rows 10-10 and the window is
  // never inverted; no Touch, as no cell changes.
  windowTop_ = std::clamp(top, 1, kScreenRows);
  windowBottom_ = std::clamp(bottom, windowTop_, kScreenRows);
}

Cell ConsoleModel::CellAt(int row, int column) const {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return Cell{};
  // Row-major index: row 2, column 1 is cell 80.
  return cells_[(row - 1) * kScreenColumns + (column - 1)];
}

std::string ConsoleModel::RowText(int row, int from, int to) const {
  std::string text;
  // Columns are clamped to 1-80, so a range off the screen yields only the part inside it.
  for (int column = std::max(from, 1); column <= std::min(to, kScreenColumns); ++column)
    text += static_cast<char>(CellAt(row, column).character);
  return text;
}

void ConsoleModel::DrawCharacter(std::uint8_t character) {
  // Like the PC console, a character written in column 80 leaves the cursor there until the
  // next character arrives; that one goes to column 1 of the next row.
  if (pendingWrap_) {
    pendingWrap_ = false;
    cursorColumn_ = 1;
    LineFeed();
  }
  // The cell keeps the current attribute and default-colour marks, so a later SGR change does not
  // recolour it.
  At(cursorRow_, cursorColumn_) = Cell{character, attribute_, defaults_};
  if (cursorColumn_ == kScreenColumns)
    pendingWrap_ = true;
  else
    ++cursorColumn_;
  Touch();
}

void ConsoleModel::LineFeed() {
  pendingWrap_ = false;
  // Only the window's bottom row scrolls; a cursor below the window steps down to row 25 and then
  // stays there.
  if (cursorRow_ == windowBottom_)
    ScrollWindowUp();
  else if (cursorRow_ < kScreenRows)
    ++cursorRow_;
  Touch();
}

void ConsoleModel::Backspace() {
  pendingWrap_ = false;
  if (cursorColumn_ > 1) --cursorColumn_;
  Touch();
}

void ConsoleModel::CursorUp(int n) { MoveCursor(std::max(cursorRow_ - n, windowTop_), cursorColumn_); }
void ConsoleModel::CursorDown(int n) {
  MoveCursor(std::min(cursorRow_ + n, windowBottom_), cursorColumn_);
}
void ConsoleModel::CursorForward(int n) { MoveCursor(cursorRow_, cursorColumn_ + n); }
void ConsoleModel::CursorBack(int n) { MoveCursor(cursorRow_, cursorColumn_ - n); }

void ConsoleModel::EraseDisplay(int mode) {
  const Cell blank = Blank();
  if (mode == 2) {
    ClearWindow();  // ANSI.SYS homes the cursor on ESC [2J
    return;
  }
  for (int row = windowTop_; row <= windowBottom_; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      // The cursor's cell counts as after, so mode 0 erases from the cursor onwards and mode 1
      // erases up to and including it.
      const bool after = row > cursorRow_ || (row == cursorRow_ && column >= cursorColumn_);
      if ((mode == 0 && after) || (mode == 1 && !after) || (mode == 1 && row == cursorRow_ && column == cursorColumn_))
        At(row, column) = blank;
    }
  Touch();
}

void ConsoleModel::EraseLine(int mode) {
  const Cell blank = Blank();
  // Mode 0 clears cursor to end, mode 1 start to cursor, and any other mode the whole row.
  const int from = mode == 0 ? cursorColumn_ : 1;
  const int to = mode == 1 ? cursorColumn_ : kScreenColumns;
  for (int column = from; column <= to; ++column) At(cursorRow_, column) = blank;
  Touch();
}

void ConsoleModel::SelectGraphicRendition(int parameter) {
  if (parameter == 0) {
    attribute_ = 0x07;
    // Only a model that keeps defaults marks ESC[0m as the terminal's own colours again.
    if (keepDefaults_) defaults_ = kDefaultFore | kDefaultBack;
  } else if (parameter == 1) {
    attribute_ |= 0x08;
  } else if (parameter == 5) {
    attribute_ |= 0x80;
  } else if (parameter == 7) {
    // Reverse swaps the foreground and background bits and keeps bright (0x08) and blink (0x80):
    // 0x1E becomes 0x08 | 0x60 | 0x01 = 0x69.
    attribute_ = static_cast<std::uint8_t>((attribute_ & 0x88) | ((attribute_ & 0x07) << 4) |
                                           ((attribute_ >> 4) & 0x07));
    defaults_ = 0;
  } else if (parameter >= 30 && parameter <= 37) {
    // ESC[31m: 31 - 30 = 1 maps to PC colour 4, red.
    attribute_ = static_cast<std::uint8_t>((attribute_ & 0xF8) | kAnsiToPc[parameter - 30]);
    defaults_ &= static_cast<std::uint8_t>(~kDefaultFore);
  } else if (parameter >= 40 && parameter <= 47) {
    // 0x8F keeps blink and the whole foreground and replaces only the background bits.
    attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | (kAnsiToPc[parameter - 40] << 4));
    defaults_ &= static_cast<std::uint8_t>(~kDefaultBack);
  }
}

void ConsoleModel::ScrollWindowUp() {
  // No Touch here; LineFeed, its caller, touches after the scroll.
  ++scrolls_;
  for (int row = windowTop_; row < windowBottom_; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) At(row, column) = At(row + 1, column);
  // The freed bottom row is blanked in the current attribute.
  for (int column = 1; column <= kScreenColumns; ++column) At(windowBottom_, column) = Blank();
}

}  // namespace quill
