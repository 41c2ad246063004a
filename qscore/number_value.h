// Numbers as the register and "top.qlr" hold them: decimal text read the ordinary way (leading
// blanks skipped, anything that is not a number reads as 0) and written back the way the game
// writes numbers (a blank before a number that is not negative, no zero before the point, at
// most seven significant digits). Header-only: the daily program uses it too.
#pragma once

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace quill::qscore {

/// The value of decimal text: blanks, an optional sign, digits, an optional point and digits;
/// reading stops at the first character that does not fit. No number gives 0.
inline double NumberValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // from_chars rather than strtod: the reading must not depend on the locale.
  const std::size_t start = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  }
  double value = 0;
  const std::string_view number = text.substr(start, i - start);
  if (number.find_first_of("0123456789") == std::string_view::npos) return 0;
  std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
  return negative ? -value : value;
}

/// Decimal text of a value: " 600", "-25", " 99.5", " .5"; seven significant digits at most.
inline std::string DecimalText(double value) {
  if (value == 0) return " 0";
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.7G", value);
  std::string text = digits;
  // No zero before the point: "0.5" is ".5", "-0.5" is "-.5".
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
  return value < 0 ? text : " " + text;
}

/// Text without the blanks (and tabs) around it.
inline std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace quill::qscore
