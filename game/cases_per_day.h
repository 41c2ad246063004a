// The cases per day: how many cases a detective may take on in one day, as the sysop sets it.
#pragma once

#include <string_view>

namespace quill {

/// Reads a cases-per-day setting as the board's BASIC read numbers (leading blanks skipped,
/// the digits up to the first other character, "5x" is 5, "2.5" is 2). Returns 0 with `cases`
/// set, or 5 (illegal function call) when the value is not 1 to 8; `cases` is then left alone.
int ParseCasesPerDay(std::string_view line, int& cases);

}  // namespace quill
