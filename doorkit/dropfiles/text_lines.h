// Rules shared by the text drop files: lines ended by CR LF (LF or CR alone is accepted), texts
// trimmed of blanks, numbers read the way the boards' own BASIC read them, flags, the written
// forms of numbers, and the lines a format carries back without interpreting them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/caller_record.h"
#include "platform/clock.h"

namespace quill {

/// Splits a file of values into lines ended by CR LF, LF or CR alone, whichever the board or
/// editor wrote (a last line without an end counts too).
std::vector<std::string> SplitTextLines(std::string_view text);

/// The lines of a text drop file, numbered from 1 as the formats count them.
class DropLines {
 public:
  /// Splits at CR LF, LF or CR; a last line without an end counts. With `trimmed` every line loses
  /// its leading and trailing blanks (TRIBBS.SYS is read untrimmed).
  explicit DropLines(std::string_view contents, bool trimmed = true);
  int Count() const { return static_cast<int>(lines_.size()); }
  bool Has(int number) const { return number >= 1 && number <= Count(); }
  /// Line `number`, or "" when the file is shorter.
  const std::string& operator[](int number) const;

 private:
  std::vector<std::string> lines_;
};

/// `text` without its first `count` characters ("" when it is shorter).
std::string After(std::string_view text, size_t count);
/// The first `count` characters (all of a shorter text).
std::string Left(std::string_view text, size_t count);
/// The last `count` characters (all of a shorter text).
std::string Right(std::string_view text, size_t count);

/// The number at the start of a text (blanks skipped, reading stops at the first character that
/// cannot continue it, no number gives 0), rounded to the nearest integer with halves to even,
/// and held within int32 so that no text can overflow it.
std::int32_t Number32(std::string_view text);
/// The same number held within int16, for record fields that are int16.
std::int16_t Number16(std::string_view text);
/// True when the text is "Y" (blanks around it ignored).
bool YesFlag(std::string_view text);
/// Decimal digits, "-" for a negative value, no blanks.
std::string NumberLine(long long value);
/// Minutes after midnight of an "HH:MM" text: number of its first two characters × 60 + number
/// of its last two.
std::int16_t MinuteOfTimeText(std::string_view text);
/// "HH:MM" of the clock.
std::string ClockHhMm(const ClockReading& now);
/// "MM-DD-YY" of the clock.
std::string DateMmDdYy(const ClockReading& now);

/// Each line followed by CR LF.
std::string JoinCrLf(const std::vector<std::string>& lines);

/// Kept lines: carried from the reader to the writer of the same format by line number.
void KeepText(CallerRecord& c, int line, std::string text);
/// A kept number, held as its written form (32 bits, so that it comes back unchanged).
void KeepNumber(CallerRecord& c, int line, std::string_view text);
/// A kept line, "" when the file did not have it.
std::string KeptText(const CallerRecord& c, int line);
/// A kept number's written form, "0" when the file did not have it.
std::string KeptNumber(const CallerRecord& c, int line);

}  // namespace quill
