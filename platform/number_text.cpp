#include "platform/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quill {

std::string NumberText(double value) {
  if (value == 0 || std::isnan(value)) return " 0";
  char digits[48];
  std::snprintf(digits, sizeof digits, "%.7G", std::fabs(value));
  std::string text = digits;
  // "%G" writes "0.5"; the door's numbers have no zero before the point.
  if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
  return (value < 0 ? "-" : " ") + text;
}

std::string TenthsText(long long tenths) {
  // Seven significant digits hold every whole tenth the game meets exactly.
  return NumberText(static_cast<double>(tenths) / 10.0);
}

double NumberValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool point = false;
  bool digit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      number += c;
      digit = true;
    } else if (c == '.' && !point) {
      number += c;
      point = true;
    } else if (c != ' ') {
      break;  // blanks between digits are skipped, as BASIC did
    }
  }
  if (!digit) return 0;
  return std::strtod(number.c_str(), nullptr);
}

std::string RightAligned(std::string_view text, size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string LeftAligned(std::string_view text, size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(text) + std::string(width - text.size(), ' ');
}

}  // namespace quill
