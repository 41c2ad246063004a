// Shared rules of the text drop files (see text_lines.h).
#include "doorkit/dropfiles/text_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/number_text.h"
#include "platform/text.h"

namespace quill {
namespace {

// operator[] returns a reference, so the empty line for a missing number must outlive each call.
const std::string kEmpty;

double RoundedValue(std::string_view text) {
  const double value = NumberValue(text);
  // A text with no number gives NaN here and is read as 0.
  if (std::isnan(value)) return 0;
  // Examples: 2.5 becomes 2 and 3.5 becomes 4.
  return std::nearbyint(value);  // the default rounding mode sends halves to the even neighbour
}

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    // find_first_of gives npos when no line end is left; the min turns that into the text's end,
    // so an unended last line is taken whole.
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one end. "a\r\rb" gives "a", "" and "b". An end at the very end adds no
    // empty line, since the loop stops once start reaches the size.
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
  }
  return lines;
}

DropLines::DropLines(std::string_view contents, bool trimmed) {
  lines_ = SplitTextLines(contents);
  if (trimmed)
    for (std::string& line : lines_) line = std::string(BlanksTrimmed(line));
}

const std::string& DropLines::operator[](int number) const {
  // A number of 0, below 0 or past the last line gives the shared empty string.
  return Has(number) ? lines_[static_cast<size_t>(number - 1)] : kEmpty;
}

std::string After(std::string_view text, size_t count) {
  return count >= text.size() ? std::string() : std::string(text.substr(count));
}

std::string Left(std::string_view text, size_t count) {
  return std::string(text.substr(0, count));
}

std::string Right(std::string_view text, size_t count) {
  // Right("03-15-94", 2) gives "94".
  return count >= text.size() ? std::string(text) : std::string(text.substr(text.size() - count));
}

std::int32_t Number32(std::string_view text) {
  const double value = RoundedValue(text);
  // Clamped before the cast, because converting a double outside int32's range is undefined:
  // "99999999999" gives 2147483647.
  if (value <= std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  if (value >= std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

std::int16_t Number16(std::string_view text) {
  const double value = RoundedValue(text);
  // The same rule for int16: "40000" gives 32767.
  if (value <= std::numeric_limits<std::int16_t>::min())
    return std::numeric_limits<std::int16_t>::min();
  if (value >= std::numeric_limits<std::int16_t>::max())
    return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(value);
}

bool YesFlag(std::string_view text) {
  return BlanksTrimmed(text) == "Y";
}

std::string NumberLine(long long value) {
  return std::to_string(value);
}

std::int16_t MinuteOfTimeText(std::string_view text) {
  // "14:05" gives 14 × 60 + 5 = 845. For "9:5", Left gives "9:" (read as 9) and Right gives ":5"
  // (read as 0, since ':' cannot start a number), so the result is 540.
  return static_cast<std::int16_t>(Number16(Left(text, 2)) * 60 + Number16(Right(text, 2)));
}

std::string ClockHhMm(const ClockReading& now) {
  return TimeText(now).substr(0, 5);
}

std::string DateMmDdYy(const ClockReading& now) {
  const std::string date = DateText(now);  // MM-DD-YYYY
  // Keeps "MM-DD-" and characters 8 and 9, the year's last two digits; substr(8, 2) needs DateText
  // to give at least 8 characters.
  return date.substr(0, 6) + date.substr(8, 2);
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void KeepText(CallerRecord& c, int line, std::string text) {
  // Keeping the same line again replaces the earlier text.
  c.keptLines[line] = std::move(text);
}

void KeepNumber(CallerRecord& c, int line, std::string_view text) {
  // Held in written form after Number32: "  12 " becomes "12" and "abc" becomes "0".
  c.keptLines[line] = NumberLine(Number32(text));
}

std::string KeptText(const CallerRecord& c, int line) {
  const auto found = c.keptLines.find(line);
  return found == c.keptLines.end() ? std::string() : found->second;
}

std::string KeptNumber(const CallerRecord& c, int line) {
  const auto found = c.keptLines.find(line);
  // The "0" default means a numeric line is never written empty.
  return found == c.keptLines.end() ? std::string("0") : found->second;
}

}  // namespace quill
