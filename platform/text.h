// Small text helpers shared by every program: blanks taken off the ends of a field or a line,
// and letters put in one case. Letters are the ASCII ones only: a code page 437 byte is never
// changed, whatever locale the program runs in.
#pragma once

#include <string>
#include <string_view>

namespace quill {

/// Text without the blanks and tabs around it (a line of a text file or a configuration).
std::string_view Trimmed(std::string_view text);
/// Text without the blanks, tabs and carriage returns around it (a line of a data file that may
/// carry a DOS line end).
std::string_view LineTrimmed(std::string_view text);
/// Text without the blanks around it; tabs stay (a fixed-width field, where a tab is data).
std::string_view BlanksTrimmed(std::string_view text);
/// Text without the blanks at its start (a field padded on the left).
std::string_view LeadingBlanksTrimmed(std::string_view text);
/// Text without the blanks at its end (a field padded on the right).
std::string_view TrailingBlanksTrimmed(std::string_view text);

/// The text with its ASCII letters in upper case.
std::string UpperCase(std::string_view text);
/// The text with its ASCII letters in lower case.
std::string LowerCase(std::string_view text);

}  // namespace quill
