#include "doorkit/screen_save.h"

#include <string>

#include "doorkit/color_codes.h"
#include "doorkit/display.h"
#include "doorkit/door.h"

namespace quill {
namespace {

struct Colours {
  int fore;
  int back;
  int blink;
  bool operator==(const Colours&) const = default;
};

Colours ColoursOf(std::uint16_t cell) {
  const int attribute = cell >> 8;
  return {attribute & 0x0F, (attribute >> 4) & 0x07, (attribute & 0x80) != 0 ? 1 : 0};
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
  ClearScreen(door, 0);
  Colours previous = ColoursOf(buffer[0]);
  std::string run;
  for (int row = 1; row <= 23; ++row) {
    Colours current = previous;
    for (int column = 1; column <= 80; ++column) {
      const std::uint16_t cell = buffer[(row - 1) * 80 + (column - 1)];
      const char character = static_cast<char>(cell & 0xFF);
      current = ColoursOf(cell);
      if (current == previous) {
        run += character;
      } else {
        Display(door, run,
                {.fore = Color{previous.fore},
                 .back = Color{previous.back},
                 .blink = previous.blink != 0});
        Display(door, std::string(1, character),
                {.fore = Color{current.fore},
                 .back = Color{current.back},
                 .blink = current.blink != 0});
        run.clear();
      }
      previous = current;
    }
    Display(door, run,
            {.fore = Color{current.fore},
             .back = Color{current.back},
             .blink = current.blink != 0,
             .newLine = row <= 22});
    run.clear();
  }
}

}  // namespace quill
