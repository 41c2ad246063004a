/*
 * Tests the day count and the reading of a played-date field. A field gives a day number only when
 * it is a real date written as two-digit month, two-digit day and four-digit year joined by
 * dashes. That number must equal DayNumber for the same date.
 */
#include "qsysop/play_date.h"

#include <gtest/gtest.h>

namespace quill::qsysop {
namespace {

TEST(PlayDate, DayNumbers) {
  // Day 0 is 1 January 1970, so subtracting two day numbers gives the days between them.
  EXPECT_EQ(DayNumber(1970, 1, 1), 0);
  EXPECT_EQ(DayNumber(2000, 3, 1) - DayNumber(2000, 2, 28), 2);  // 2000 is a leap year
  EXPECT_EQ(DayNumber(2100, 3, 1) - DayNumber(2100, 2, 28), 1);  // 2100 is not
  EXPECT_EQ(DayNumber(2026, 1, 1) - DayNumber(2025, 12, 31), 1);
}

TEST(PlayDate, OnlyRealDatesInTheGamesFormatAreRead) {
  const struct {
    const char* field;
    bool read;
  } cases[] = {
      {"03-10-2026", true},  {"02-29-2024", true},  {"12-31-1999", true},  {"00/00/0000", false},
      {"02-29-2026", false}, {"13-01-2026", false}, {"03/10/2026", false}, {"3-10-2026 ", false},
      {"          ", false}, {"03-10-20x6", false}, {"04-31-2026", false}, {"03-00-2026", false},
  };
  // The field text is streamed after each check, so a failure names the case that broke.
  for (const auto& c : cases) EXPECT_EQ(PlayedDay(c.field).has_value(), c.read) << c.field;
  EXPECT_EQ(PlayedDay("03-10-2026"), DayNumber(2026, 3, 10));
}

}  // namespace
}  // namespace quill::qsysop
