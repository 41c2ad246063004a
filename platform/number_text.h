// Numbers as the game shows and stores them: a blank (or "-") for the sign, the digits, a
// fraction only when there is one and no zero before the point (0.5 -> " .5"), at most seven
// significant digits. Record fields hold the text right-aligned in their width.
#pragma once

#include <string>
#include <string_view>

namespace quill {

/// The number text of `value` (" 47.7", "-2.5", " .5", " 0").
std::string NumberText(double value);

/// The number text of a count of tenths (477 -> " 47.7"), exact for whole tenths.
std::string TenthsText(long long tenths);

/// The value at the start of a text after blanks, as the old BASIC VAL read it: an optional sign,
/// digits and a point; anything unreadable gives 0.
double NumberValue(std::string_view text);

/// A text cut or padded with blanks on the left to `width` characters (right-aligned).
std::string RightAligned(std::string_view text, size_t width);
/// A text cut or padded with blanks on the right to `width` characters (left-aligned).
std::string LeftAligned(std::string_view text, size_t width);

}  // namespace quill
