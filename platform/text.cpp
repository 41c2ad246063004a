/*
 * Takes blanks, tabs or carriage returns off the ends of a text and puts ASCII letters in one
 * case. The trimming functions return views into the caller's text, which must outlive them; the
 * case functions return new strings.
 */
#include "platform/text.h"

namespace quill {
namespace {

// Finds the first and last bytes outside the set: "  ab " gives first 2 and last 3, so substr(2,
// 2) is "ab". Empty text, or text made only of those bytes, gives an empty view.
std::string_view TrimmedOf(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::string_view Trimmed(std::string_view text) {
  return TrimmedOf(text, " \t");
}

std::string_view LineTrimmed(std::string_view text) {
  return TrimmedOf(text, " \t\r");
}

std::string_view BlanksTrimmed(std::string_view text) {
  return TrimmedOf(text, " ");
}

std::string_view LeadingBlanksTrimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrailingBlanksTrimmed(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace quill
