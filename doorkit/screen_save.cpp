#include "doorkit/screen_save.h"

#include <string>

#include "doorkit/color_codes.h"
#include "doorkit/display.h"
#include "doorkit/door.h"

namespace quill {
namespace {

struct Colours {
  Color fore;
  Color back;
  bool blink;
  bool operator==(const Colours&) const = default;
};

Colours ColoursOf(std::uint16_t cell) {
  const int attribute = cell >> 8;
  return {Color(attribute & 0x0F), Color((attribute >> 4) & 0x07), (attribute & 0x80) != 0};
}

std::uint16_t PackedCell(const Cell& cell) {
  return static_cast<std::uint16_t>(cell.character | (cell.attribute << 8));
}

// Draws one row's cells from the cursor: a run of equal colours in one display call, the cell
// that changes them in one of its own. `previous` carries the colours from row to row.
void DrawCells(Door& door, const std::uint16_t* cells, Colours& previous, bool newLine) {
  Colours current = previous;
  std::string run;
  for (int column = 0; column < 80; ++column) {
    const char character = static_cast<char>(cells[column] & 0xFF);
    current = ColoursOf(cells[column]);
    if (current == previous) {
      run += character;
    } else {
      Display(door, run, {.fore = previous.fore, .back = previous.back, .blink = previous.blink});
      Display(door, std::string(1, character),
              {.fore = current.fore, .back = current.back, .blink = current.blink});
      run.clear();
    }
    previous = current;
  }
  Display(door, run,
          {.fore = current.fore, .back = current.back, .blink = current.blink, .newLine = newLine});
}

}  // namespace

void SaveRow(const Door& door, int row, SavedRow& buffer) {
  for (int column = 1; column <= 80; ++column)
    buffer[static_cast<size_t>(column - 1)] = PackedCell(door.console.CellAt(row, column));
}

void RestoreRow(Door& door, int row, const SavedRow& buffer) {
  CallerRecord& c = door.caller;
  const int cursorRow = c.cursorRow;
  const int cursorColumn = c.cursorCol;
  Display(door, "", {.row = row, .col = 1});
  Colours colours = ColoursOf(buffer[0]);
  DrawCells(door, buffer.data(), colours, false);
  Display(door, "", {.row = cursorRow, .col = cursorColumn});
}

void SaveScreen(const Door& door, SavedScreen& buffer) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column)
      buffer[(row - 1) * 80 + (column - 1)] = PackedCell(door.console.CellAt(row, column));
  }
}

void RestoreScreen(Door& door, const SavedScreen& buffer) {
  // The caller's screen was written over: it is sent whole, on a lean line too.
  RedrawCaller(door);
  ClearScreen(door, Black);
  Colours colours = ColoursOf(buffer[0]);
  for (int row = 1; row <= kLastTextRow; ++row)
    DrawCells(door, buffer.data() + (row - 1) * 80, colours, row < kLastTextRow);
}

}  // namespace quill
