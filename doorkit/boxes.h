// Framed boxes with an optional title, fill and drop shadow, and clearing a line to its end,
// drawn through the display call so that the caller and the local screen get the same picture.
#pragma once

#include <optional>
#include <string_view>

#include "platform/color.h"

namespace quill {

struct Door;

/// The rows and columns a box covers, its frame included.
struct BoxArea {
  int top;
  int left;
  int bottom;
  int right;
};

/// How the frame is drawn: single or double lines, mixed, or blanks.
enum class BoxStyle {
  Blanks = 0,
  Single = 1,
  Double = 2,
  DoubleVertical = 3,
  DoubleHorizontal = 4
};

/// A box's look; each field left out keeps the default written here.
struct BoxOptions {
  BoxStyle style = BoxStyle::Single;
  Color frameFore = White;
  Color frameBack = Black;
  Color fillFore = Black;  ///< the inside is filled when fillFore or fillBack is not Black
  Color fillBack = Black;
  char fillChar = ' ';
  /// The drop shadow's background; none when left out (or when a colour of 8 or above).
  std::optional<Color> shadow = {};
  std::string_view title = {};  ///< centred in the top line; left out when it does not fit
  Color titleFore = Black;
  Color titleBack = Black;
};

/// Frames `area` as `options` say:
/// `DrawBox(door, {.top = 1, .left = 58, .bottom = 21, .right = 80}, {.style = BoxStyle::Double})`.
void DrawBox(Door& door, const BoxArea& area, const BoxOptions& options = {});

/// Blanks row `row` from column `col` to its end in background `back` (rows 1-23 only).
void ClearToEol(Door& door, int row, int col, Color back);

}  // namespace quill
