// Framed boxes with an optional title, fill and drop shadow, and clearing a line to its end,
// drawn through the display call so that the caller and the local screen get the same picture.
#pragma once

#include <string_view>

namespace quill {

struct Door;

/// Frames rows top..bottom, columns left..right. Styles: 1 single, 2 double, 3 double vertical,
/// 4 double horizontal, other: blanks. Filled when fillFore or fillBack is non-zero; a
/// shadowBack of 8 or more draws no shadow.
void DrawBox(Door& door, int top, int left, int bottom, int right, int style, int frameFore,
             int frameBack, int fillFore, int fillBack, int fillChar, int shadowBack,
             std::string_view title, int titleFore, int titleBack);

/// Blanks row `row` from column `col` to its end in background `back` (rows 1-23 only).
void ClearToEol(Door& door, int row, int col, int back);

}  // namespace quill
