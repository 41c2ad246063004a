// The display call: every text the door shows goes through here, to the caller as ANSI and to
// the local console, with the colour markup of single-character markers:
//   "@" 11, "^" 12, "|" 13, "{" 14, "}" 15, "~" 9, "`" 10 colour the text between two equal
//   markers; "*" before the opening marker gives the dark colour, "%" makes the span blink.
#pragma once

#include <string>
#include <string_view>

namespace quill {

struct Door;

/// The coloured working text (with ANSI sequences) and the plain copy (markers removed).
struct MarkedText {
  std::string coloured;
  std::string plain;
};

/// Applies the colour prefix, whole-text blink and (when `markup` and not `markupOff`) the spans.
MarkedText ApplyMarkup(std::string_view text, int fore, int back, int blink, bool markup,
                       bool markupOff, bool colorOn);

/// Shows `text` at (row, col) (0 keeps the shared cursor), coloured `fore` on `back`.
/// blink, beep, newLine, markup: non-zero = yes; center: exactly 1 = centre on the line;
/// caseMode: 1 upper, -1 lower.
void Display(Door& door, std::string_view text, int fore, int back, int blink, int beep, int row,
             int col, int newLine, int center, int caseMode, int markup);

/// Ends `count` lines on both screens, keeping the cursor row within the 23-row text window.
void NewLines(Door& door, int count);

}  // namespace quill
