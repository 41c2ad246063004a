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

}  // namespace

void SaveScreen(const Door& door, SavedScreen& buffer) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Cell cell = door.console.CellAt(row, column);
      buffer[(row - 1) * 80 + (column - 1)] =
          static_cast<std::uint16_t>(cell.character | (cell.attribute << 8));
    }
  }
}

void RestoreScreen(Door& door, const SavedScreen& buffer) {
  // The caller's screen was written over: it is sent whole, on a lean line too.
  RedrawCaller(door);
  ClearScreen(door, Black);
  Colours previous = ColoursOf(buffer[0]);
  std::string run;
  for (int row = 1; row <= kLastTextRow; ++row) {
    Colours current = previous;
    for (int column = 1; column <= 80; ++column) {
      const std::uint16_t cell = buffer[(row - 1) * 80 + (column - 1)];
      const char character = static_cast<char>(cell & 0xFF);
      current = ColoursOf(cell);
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
    Display(
        door, run,
        {.fore = current.fore, .back = current.back, .blink = current.blink, .newLine = row < kLastTextRow});
    run.clear();
  }
}

}  // namespace quill
