// The reader of the game's text data files (case, map and legend files, the start-up files):
// values one after the other, separated by line ends or commas, blanks around a value ignored,
// empty lines skipped. The writer's counterpart puts one value per line: a blank (or the minus
// sign) and all the number's digits, a blank, CR LF.
#pragma once

#include <string>
#include <string_view>

namespace quill {

class TextValues {
 public:
  explicit TextValues(std::string_view text) : text_(text) {}

  /// The next value as text (up to a comma or the line end, blanks trimmed). Returns 0, or 62
  /// when the text has no more values.
  int NextText(std::string& value);
  /// The next value as a whole number. Returns 0, 62 at the end, 13 when it is not a number.
  int NextNumber(int& value);
  /// The next whole number, which must lie in low..high; 9 when it does not.
  int NextNumberIn(int low, int high, int& value);

 private:
  std::string_view text_;
  size_t position_ = 0;
};

/// A whole number as the game writes it in its data files: a blank (or "-") and all its digits,
/// a blank, CR LF (" 7 \r\n"; as NumberText below 10^7, never in its exponent form).
std::string NumberLine(int value);

/// Reads a text as one whole number ("7", " 12 ", "-3"); false when it is anything else.
bool ParseWholeNumber(std::string_view text, int& value);

}  // namespace quill
