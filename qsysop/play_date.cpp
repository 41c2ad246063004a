/*
 * Turns the register's "last played" text into a count of days since 1970-01-01: PlayedDay checks
 * the MM-DD-YYYY shape and that the date exists, then hands the numbers to DayNumber's calendar
 * arithmetic.
 */
#include "qsysop/play_date.h"

#include "platform/text.h"

namespace quill::qsysop {
namespace {

bool Digits(std::string_view text, int& value) {
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

long DayNumber(int year, int month, int day) {
  // Days from civil: the year taken to start in March, so the leap day ends it.
  const long y = month <= 2 ? year - 1 : year;
  // Floors the division for negative years so each era is a whole 400 years; for 1970-01-01: y
  // 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 584388 + 135080 - 719468 = 0.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yearOfEra = y - era * 400;
  const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

std::optional<long> PlayedDay(std::string_view field) {
  const std::string_view text = TrailingBlanksTrimmed(field);
  int month = 0;
  int day = 0;
  int year = 0;
  if (text.size() != 10 || text[2] != '-' || text[5] != '-' || !Digits(text.substr(0, 2), month) ||
      !Digits(text.substr(3, 2), day) || !Digits(text.substr(6, 4), year))
    return std::nullopt;
  // The calendar is checked after the shape: "02-30-2024" passes the digit tests but fails here,
  // as does year 0000.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || year < 1)
    return std::nullopt;
  return DayNumber(year, month, day);
}

}  // namespace quill::qsysop
