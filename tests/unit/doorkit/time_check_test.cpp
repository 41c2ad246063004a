// The inactivity limit, the end of the caller's time and the carrier watch.
#include "doorkit/time_check.h"

#include <gtest/gtest.h>

#include <csignal>

#include "doorkit/carrier.h"
#include "doorkit/display.h"
#include "doorkit/input.h"
#include "line_fixture.h"
#include "platform/signals.h"
#include "support/table_cases.h"

namespace quill {
namespace {

TEST(KeyboardTimeoutText, WholeMinutesAndHundredths) {
  struct {
    int seconds;
    const char* text;
  } cases[] = {
      {240, "Keyboard timeout after 4.0 minutes . . ."},
      {90, "Keyboard timeout after 1.50 minutes . . ."},
      {300, "Keyboard timeout after 5.0 minutes . . ."},
      {100, "Keyboard timeout after 1.66 minutes . . ."},
  };
  for (const auto& k : cases) EXPECT_EQ(KeyboardTimeoutText(k.seconds), k.text);
}

struct IdleCase {
  const char* name;
  int keyboardTimeout;
  std::int64_t idleMillis;
  bool ends;
  ClockReading start;
};

const IdleCase kIdleCases[] = {
    {"exactly the limit goes on", 240, 240000, false, {2026, 12, 12, 10, 0, 0}},
    {"just under a second more goes on", 240, 240999, false, {2026, 12, 12, 10, 0, 0}},
    {"a second more ends", 240, 241000, true, {2026, 12, 12, 10, 0, 0}},
    {"a limit under a minute becomes five minutes", 30, 299000, false, {2026, 12, 12, 10, 0, 0}},
    {"five minutes and a second end it", 30, 301000, true, {2026, 12, 12, 10, 0, 0}},
    {"midnight changes nothing", 240, 241000, true, {2026, 12, 12, 23, 58, 30}},
    {"a short pause over midnight goes on", 240, 60000, false, {2026, 12, 12, 23, 59, 30}},
};

void PrintTo(const IdleCase& k, std::ostream* out) {
  *out << k.name << ": limit " << k.keyboardTimeout << " s, idle " << k.idleMillis << " ms";
}

class IdleTable : public testing::TestWithParam<IdleCase> {};

TEST_P(IdleTable, EndsOnlyAfterTheLimit) {
  const IdleCase& k = GetParam();
  LineFixture f(k.start);
  f.door.caller.timeAllowed = 999;
  f.door.caller.keyboardTimeout = static_cast<std::int16_t>(k.keyboardTimeout);
  NoteActivity(f.door);
  f.clock.Advance(k.idleMillis);
  if (k.ends) {
    EXPECT_EQ(f.ExpectEnd([&] { CheckTime(f.door); }), 0);
    EXPECT_NE(f.link.sent.find(KeyboardTimeoutText(f.door.caller.keyboardTimeout)),
              std::string::npos);
  } else {
    CheckTime(f.door);
    EXPECT_EQ(f.link.sent.find("Keyboard timeout"), std::string::npos);
  }
  if (k.keyboardTimeout < 60) {
    EXPECT_EQ(f.door.caller.keyboardTimeout, 300);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IdleTable, testing::ValuesIn(kIdleCases), NamedCase());

TEST(CheckTime, AnIdleCallerIsLetGoFromTheInputLoop) {
  LineFixture f;
  f.door.caller.timeAllowed = 999;
  const std::int64_t begin = f.clock.MonotonicMillis();
  EXPECT_EQ(f.ExpectEnd([&] { GetInput(f.door, {.maxLength = 10, .row = 1, .col = 1}); }), 0);
  const std::int64_t took = f.clock.MonotonicMillis() - begin;
  EXPECT_GT(took, 240000);
  EXPECT_NE(f.link.sent.find("Keyboard timeout after 4.0 minutes . . ."), std::string::npos);
  EXPECT_NE(f.link.sent.find("Thank you for using"), std::string::npos);
  EXPECT_EQ(f.door.endReason, "inactivity: no key for 240 seconds");
}

TEST(CheckTime, TheLastWordsAtTheBottomRowLeaveTheScreenAboveUnscrolled) {
  LineFixture f;
  f.door.caller.timeAllowed = 999;
  for (int row = 1; row <= 23; ++row)
    Display(f.door, "row " + std::to_string(row), {.row = row, .col = 1});
  EXPECT_EQ(f.ExpectEnd([&] { GetInput(f.door, {.maxLength = 10, .row = 23, .col = 12}); }), 0);
  const ConsoleModel screen = f.CallerScreen();
  // Two line ends, the time-out, then the goodbye: seven rows from 16 down to 23.
  for (int row = 1; row <= 16; ++row)
    EXPECT_EQ(screen.RowText(row).rfind("row " + std::to_string(row) + " ", 0), 0u) << row;
  EXPECT_NE(screen.RowText(18).find("Keyboard timeout after 4.0 minutes . . ."), std::string::npos);
  EXPECT_NE(screen.RowText(20).find("Thank you for using"), std::string::npos);
  EXPECT_NE(screen.RowText(22).find("reloads."), std::string::npos);
  for (int row : {17, 19, 21, 23, 24, 25})
    EXPECT_EQ(screen.RowText(row), std::string(80, ' ')) << row;
}

TEST(CheckTime, TimeRunsOutWithOneMinuteLeft) {
  LineFixture f;
  f.door.caller.timeAllowed = 10;
  f.door.caller.timeLeft = 10;
  // A key every three minutes keeps the inactivity limit away; the minutes still run out.
  for (int minute = 3; minute < 15; minute += 3) f.link.Type("x", minute * 60000);
  const std::int64_t begin = f.clock.MonotonicMillis();
  EXPECT_EQ(f.ExpectEnd([&] { GetInput(f.door, {.maxLength = 10, .row = 1, .col = 1}); }), 0);
  EXPECT_NE(f.link.sent.find("Sorry, but your time has expired!"), std::string::npos);
  EXPECT_EQ(f.door.caller.minutesInDoor, 9);
  EXPECT_EQ(f.door.endReason, "time limit: the caller's time was used up");
  // Noticed at the first status refresh of minute 9.
  EXPECT_LE(f.clock.MonotonicMillis() - begin, 9 * 60000 + 30000);
}

TEST(CheckTime, AStdioLinkIsNeverReopened) {
  LineFixture f;
  f.door.linkName = "stdio";
  NoteActivity(f.door);
  f.clock.Advance(52000);
  CheckTime(f.door);
  EXPECT_FALSE(f.link.closed);
}

TEST(Carrier, AHangUpAtAPromptEndsTheSessionQuietly) {
  LineFixture f;
  f.link.Type("ab");
  f.link.HangUp(3000);
  const std::int64_t begin = f.clock.MonotonicMillis();
  EXPECT_EQ(f.ExpectEnd([&] { GetInput(f.door, {.maxLength = 10, .row = 1, .col = 1}); }), 0);
  EXPECT_LE(f.clock.MonotonicMillis() - begin, 4000);
  EXPECT_TRUE(f.terminal.EverShowed("Carrier lost ... Loading Test Board"));
  EXPECT_EQ(f.link.sent.find("Thank you"), std::string::npos);
  EXPECT_EQ(f.door.endReason, "hang-up: the caller's line was lost");
}

TEST(Carrier, WithTheLocalDisplayOffTheEndIsSilentLocally) {
  LineFixture f;
  f.door.caller.localDisplay = false;
  f.link.HangUp();
  EXPECT_EQ(f.ExpectEnd([&] { GetInput(f.door, {.maxLength = 10, .row = 1, .col = 1}); }), 0);
  EXPECT_FALSE(f.terminal.EverShowed("Carrier lost"));
}

TEST(Carrier, ALocalSessionNeverLooksAtALink) {
  LineFixture f;
  f.door.caller.localMode = true;
  f.link.HangUp();
  f.terminal.Type("ok\r");
  const std::string answer = GetInput(f.door, {.maxLength = 10, .row = 1, .col = 1});
  EXPECT_EQ(answer, "ok");
}

TEST(Carrier, AStopSignalEndsALocalSessionCleanly) {
  LineFixture f;
  f.door.caller.localMode = true;
  InstallLineSignals();
  std::raise(SIGTERM);
  const int status = f.ExpectEnd([&] { GetInput(f.door, {.maxLength = 10, .row = 1, .col = 1}); });
  ClearLineSignal();
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace quill
