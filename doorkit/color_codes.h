// PC colour numbers turned into ANSI select-graphic-rendition sequences, and clearing the screen.
#pragma once

#include <string>

#include "platform/color.h"

namespace quill {

struct Door;

/// The two parts of a colour setting: ESC "[" b ";3" f ";" and "4" g "m".
struct ColorParts {
  std::string foreText;
  std::string backText;
  std::string Joined() const { return foreText + backText; }
};

/// The sequence parts for a colour pair; bright white on black whenever colour is off.
ColorParts ColorCodes(Color fore, Color back, bool colorOn);
ColorParts ColorCodes(const Door& door, Color fore, Color back);

/// Clears the caller's and the local screen in background `back` (reduced into 0..7) and redraws
/// the status line.
void ClearScreen(Door& door, Color back);

/// PC text attribute: back × 16, plus 128 when `fore` has bit 4 set (blink), plus fore mod 16.
int MakeAttribute(Color fore, Color back);

}  // namespace quill
