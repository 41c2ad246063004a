// What to draw for a code page 437 character on a terminal that cannot show Unicode (no UTF-8
// locale on the machine): a readable stand-in, either a curses line-drawing character (box
// corners and lines, arrows, a few symbols) or a plain ASCII character ('#' for blocks).
#pragma once

#include <cstdint>

namespace quill {

struct StandIn {
  bool lineDrawing = false;  ///< true: `character` names a curses ACS character (NCURSES_ACS)
  char character = ' ';
  bool operator==(const StandIn&) const = default;
};

/// The stand-in for `code`; plain ASCII characters stand for themselves.
StandIn Cp437StandIn(std::uint8_t code);

}  // namespace quill
