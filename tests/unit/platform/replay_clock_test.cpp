#include "platform/replay_clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace quill {
namespace {

// A date alone reads as midnight. The separator must be T, seconds are required, month and day
// need two digits, and the year needs four digits with no sign. The leap rules show in the cases:
// 2028 and 2000 take 29 February, 2027 and 2100 do not.
TEST(ReplayClockTest, ReadsTheOneDateFormAndRefusesEverythingElse) {
  struct Case {
    const char* text;
    std::optional<ClockReading> expected;
  } cases[] = {
      {"2026-12-14", ClockReading{2026, 12, 14, 0, 0, 0}},
      {"2026-12-15T23:59:30", ClockReading{2026, 12, 15, 23, 59, 30}},
      {"2028-02-29T12:00:00", ClockReading{2028, 2, 29, 12, 0, 0}},
      {"2000-02-29", ClockReading{2000, 2, 29, 0, 0, 0}},
      {"2027-02-29", std::nullopt},  // no leap year
      {"2100-02-29", std::nullopt},  // a century that is no leap year
      {"2026-04-31", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"2026-00-10", std::nullopt},
      {"2026-12-00", std::nullopt},
      {"2026-12-14T24:00:00", std::nullopt},
      {"2026-12-14T12:60:00", std::nullopt},
      {"2026-12-14 12:00:00", std::nullopt},
      {"2026-12-14T12:00", std::nullopt},
      {"12-14-2026", std::nullopt},  // the game's own date form is not this setting's
      {"2026-1-14", std::nullopt},
      {"+026-12-14", std::nullopt},
      {"1969-12-31", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<ClockReading> read = ParseReplayDate(c.text);
    // Asserted so that a case with no expected value stops before the dereference of c.expected
    // below.
    ASSERT_EQ(read.has_value(), c.expected.has_value());
    if (read) {
      // Readings are compared through their text, so two readings count as equal when they print
      // the same.
      EXPECT_EQ(ReplayDateText(*read), ReplayDateText(*c.expected));
    }
  }
}

// Negative counts go backwards. For example, 23:59:50 plus 15 seconds gives 00:00:05 on the next
// day, and 3 * 86400 = 259200 seconds moves the clock exactly three days.
TEST(ReplayClockTest, RunsOnThroughMidnightMonthsLeapDaysAndTheYearsEnd) {
  struct Case {
    ClockReading start;
    long long seconds;
    const char* expected;
  } cases[] = {
      {{2026, 12, 14, 12, 0, 0}, 0, "2026-12-14T12:00:00"},
      {{2026, 12, 14, 23, 59, 50}, 15, "2026-12-15T00:00:05"},
      {{2026, 11, 30, 23, 59, 59}, 1, "2026-12-01T00:00:00"},
      {{2026, 12, 31, 23, 59, 59}, 1, "2027-01-01T00:00:00"},
      {{2028, 2, 28, 23, 59, 59}, 1, "2028-02-29T00:00:00"},
      {{2028, 2, 29, 23, 59, 59}, 1, "2028-03-01T00:00:00"},
      {{2027, 2, 28, 23, 59, 59}, 1, "2027-03-01T00:00:00"},
      {{2027, 1, 1, 0, 0, 0}, -1, "2026-12-31T23:59:59"},
      {{2026, 12, 14, 12, 0, 0}, 3 * 86400, "2026-12-17T12:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(ReplayDateText(AddSeconds(c.start, c.seconds)), c.expected);
  }
}

TEST(ReplayClockTest, StartsWhereItIsSetAndKeepsRunning) {
  ReplayClock clock({2026, 12, 31, 23, 59, 59});
  EXPECT_TRUE(clock.Replaying());
  EXPECT_EQ(ReplayDateText(clock.Now()), "2026-12-31T23:59:59");
  // 1100 ms after 23:59:59 the clock shows 00:00:00 of the new year, so only whole seconds show in
  // the text.
  clock.SleepMillis(1100);
  EXPECT_EQ(ReplayDateText(clock.Now()), "2027-01-01T00:00:00");
  EXPECT_EQ(ReplayNote(clock), " (replay clock)");
  EXPECT_EQ(ReplayNote(RealClock()), "");
}

// The environment is the program's: each case sets QUILLMOOR_DATE and puts it back.
class ProgramClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An unset variable leaves kept_ empty, so TearDown unsets it again rather than setting an
    // empty string.
    if (const char* value = getenv(kReplayDateVariable)) kept_ = value;
  }
  void TearDown() override {
    if (kept_) {
      setenv(kReplayDateVariable, kept_->c_str(), 1);
    } else {
      unsetenv(kReplayDateVariable);
    }
  }
  std::optional<std::string> kept_;
};

TEST_F(ProgramClockTest, TheSettingChoosesTheClockAndABadOneIsRefused) {
  std::string fault;
  // With the variable unset, the program gets a clock that is not replaying.
  unsetenv(kReplayDateVariable);
  std::unique_ptr<Clock> clock = OpenProgramClock(fault);
  ASSERT_NE(clock, nullptr);
  EXPECT_FALSE(clock->Replaying());

  setenv(kReplayDateVariable, "2028-02-29T08:30:00", 1);
  clock = OpenProgramClock(fault);
  ASSERT_NE(clock, nullptr);
  EXPECT_TRUE(clock->Replaying());
  // DateText prints the game's own MM-DD-YYYY form, unlike ReplayDateText.
  EXPECT_EQ(DateText(clock->Now()), "02-29-2028");

  setenv(kReplayDateVariable, "2027-02-29", 1);
  // A bad setting gives no clock at all, and fault names the value and both accepted forms.
  EXPECT_EQ(OpenProgramClock(fault), nullptr);
  EXPECT_EQ(fault,
            "QUILLMOOR_DATE=2027-02-29 is no date of the form YYYY-MM-DD or "
            "YYYY-MM-DDTHH:MM:SS");
}

TEST_F(ProgramClockTest, AReplayClockHandsItsPresentReadingOnToCompanions) {
  setenv(kReplayDateVariable, "2026-12-14T12:00:00", 1);
  // The variable takes the handed reading, not the clock's own start or the value set before the
  // call.
  HandOnReplayClock(ReplayClock({2026, 12, 14, 12, 0, 0}), {2026, 11, 30, 23, 59, 58});
  EXPECT_STREQ(getenv(kReplayDateVariable), "2026-11-30T23:59:58");
  HandOnReplayClock(RealClock(), {2026, 12, 1, 0, 0, 0});  // the system clock leaves it alone
  EXPECT_STREQ(getenv(kReplayDateVariable), "2026-11-30T23:59:58");
}

}  // namespace
}  // namespace quill
