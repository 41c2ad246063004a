// The "last played" date of a register record (MM-DD-YYYY, as the game writes it) as a day
// number, so the sysop's tool can tell how long ago a detective was played.
#pragma once

#include <optional>
#include <string_view>

#include "platform/clock.h"

namespace quill::qsysop {

/// Days since 1970-01-01 of a calendar date (any year of the Gregorian calendar).
long DayNumber(int year, int month, int day);

/// The day number of a "MM-DD-YYYY" field (trailing blanks allowed); none for anything else,
/// such as the "00/00/0000" of a detective never saved, or a day the month does not have.
std::optional<long> PlayedDay(std::string_view field);

/// The day number of a clock reading.
inline long DayNumber(const ClockReading& reading) {
  return DayNumber(reading.year, reading.month, reading.day);
}

}  // namespace quill::qsysop
