// Numbers of the register and "top.qlr" as the Hall of Fame reads them: decimal text read from
// its start (leading blanks skipped, reading stops at the first character that does not fit,
// anything that is not a number reads as 0). Header-only: the daily program uses it too.
#pragma once

#include <cctype>
#include <charconv>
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

}  // namespace quill::qscore
