// Reading and writing the values of the game's text data files.
#include "game/text_values.h"

#include <charconv>
#include <string>

#include "platform/files.h"
#include "platform/text.h"

namespace quill {
namespace {

constexpr int kTypeMismatch = 13;
constexpr int kSubscriptOutOfRange = 9;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

}  // namespace

int TextValues::NextText(std::string& value) {
  // Blanks and empty lines before a value belong to no value.
  while (position_ < text_.size() && (IsBlank(text_[position_]) || IsLineEnd(text_[position_])))
    ++position_;
  // A DOS end-of-file mark ends the values as the end of the text does.
  if (position_ >= text_.size() || text_[position_] == '\x1a') return error::kInputPastEnd;
  const size_t start = position_;
  while (position_ < text_.size() && text_[position_] != ',' && !IsLineEnd(text_[position_]))
    ++position_;
  value = std::string(Trimmed(text_.substr(start, position_ - start)));
  if (position_ < text_.size() && text_[position_] == ',') ++position_;
  return 0;
}

int TextValues::NextNumber(int& value) {
  std::string text;
  if (const int error = NextText(text); error != 0) return error;
  return ParseWholeNumber(text, value) ? 0 : kTypeMismatch;
}

int TextValues::NextNumberIn(int low, int high, int& value) {
  if (const int error = NextNumber(value); error != 0) return error;
  return value >= low && value <= high ? 0 : kSubscriptOutOfRange;
}

std::string NumberLine(int value) {
  // NumberText's seven significant digits would write 12345678 as "1.234568E+07", which no
  // reader takes for a whole number: the digits are written whole (the same text below 10^7).
  return (value < 0 ? "" : " ") + std::to_string(value) + " \r\n";
}

bool ParseWholeNumber(std::string_view text, int& value) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [stop, status] = std::from_chars(text.data(), end, value);
  return status == std::errc() && stop == end;
}

}  // namespace quill
