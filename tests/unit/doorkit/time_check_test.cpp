// The inactivity limit, the end of the caller's time and the carrier watch.
#include "doorkit/time_check.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "doorkit/carrier.h"
#include "doorkit/color_codes.h"
#include "doorkit/display.h"
#include "doorkit/dropfiles/door_sys.h"
#include "doorkit/input.h"
#include "doorkit/status_line.h"
#include "doorkit/time_warning.h"
#include "line_fixture.h"
#include "platform/signals.h"
#include "support/table_cases.h"

namespace quill {
namespace {

// Whole minutes are shown with one decimal (240 s gives 4.0). Other limits get two decimals, cut
// off rather than rounded: 90 s gives 1.50, and 100 s is 1.666 minutes but is expected as 1.66.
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

// One row of the idle table: the limit in seconds, how long no key arrives in milliseconds,
// whether CheckTime must end the session, and the clock reading the fixture starts from.
struct IdleCase {
  const char* name;
  int keyboardTimeout;
  std::int64_t idleMillis;
  bool ends;
  ClockReading start;
};

// The limit must be passed by a whole second. With 240 s, 240999 ms still goes on and 241000 ends.
// A limit under 60 s is replaced by 300 s, so 299000 goes on and 301000 ends. The two late starts
// show that the date turning over does not change the idle count.
const IdleCase kIdleCases[] = {
    {"exactly the limit goes on", 240, 240000, false, {2026, 12, 12, 10, 0, 0}},
    {"just under a second more goes on", 240, 240999, false, {2026, 12, 12, 10, 0, 0}},
    {"a second more ends", 240, 241000, true, {2026, 12, 12, 10, 0, 0}},
    {"a limit under a minute becomes five minutes", 30, 299000, false, {2026, 12, 12, 10, 0, 0}},
    {"five minutes and a second end it", 30, 301000, true, {2026, 12, 12, 10, 0, 0}},
    {"midnight changes nothing", 240, 241000, true, {2026, 12, 12, 23, 58, 30}},
    {"a short pause over midnight goes on", 240, 60000, false, {2026, 12, 12, 23, 59, 30}},
};

// Lets gtest print a failing case by its name, limit and idle time.
void PrintTo(const IdleCase& k, std::ostream* out) {
  *out << k.name << ": limit " << k.keyboardTimeout << " s, idle " << k.idleMillis << " ms";
}

class IdleTable : public testing::TestWithParam<IdleCase> {};

// Each row of kIdleCases runs this body once.
TEST_P(IdleTable, EndsOnlyAfterTheLimit) {
  const IdleCase& k = GetParam();
  LineFixture f(k.start);
  // A large time allowance keeps the time limit from ending the session, so only the inactivity
  // check can end it.
  f.door.caller.timeAllowed = 999;
  f.door.caller.keyboardTimeout = static_cast<std::int16_t>(k.keyboardTimeout);
  // Marks now as the last key, so the idle time is exactly the amount the clock is advanced.
  NoteActivity(f.door);
  f.clock.Advance(k.idleMillis);
  if (k.ends) {
    // ExpectEnd runs the lambda, expects it to end the session, and returns the exit status. The
    // notice is looked up with the limit as it stands after CheckTime, which is 300 for a limit
    // under a minute.
    EXPECT_EQ(f.ExpectEnd([&] { CheckTime(f.door); }), 0);
    EXPECT_NE(f.link.sent.find(KeyboardTimeoutText(f.door.caller.keyboardTimeout)),
              std::string::npos);
  } else {
    CheckTime(f.door);
    EXPECT_EQ(f.link.sent.find("Keyboard timeout"), std::string::npos);
  }
  // A limit under a minute is written back into the caller's record as 300 seconds, whether or not
  // the session ended.
  if (k.keyboardTimeout < 60) {
    EXPECT_EQ(f.door.caller.keyboardTimeout, 300);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IdleTable, testing::ValuesIn(kIdleCases), NamedCase());

// No key is ever typed, so GetInput waits on the fake clock past the fixture's 240-second limit.
// The session must then end with the timeout notice, the farewell and the recorded reason.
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

// The non-blank rows of a screen, trimmed, top to bottom.
std::vector<std::string> ShownRows(const ConsoleModel& screen) {
  // Rows 1 to 25 are scanned. A row of only spaces is skipped, and any other row is trimmed at
  // both ends, so "  row 3 " becomes "row 3".
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) {
    const std::string text = screen.RowText(row);
    const size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos) rows.push_back(text.substr(first, text.find_last_not_of(' ') - first + 1));
  }
  return rows;
}

// Twenty-three rows of text are shown first, and the input sits on the last of them. Afterwards
// only the three closing lines may remain, so the end must clear the screen before writing them.
TEST(CheckTime, TheLastWordsStandAloneOnAClearedScreen) {
  LineFixture f;
  f.door.caller.timeAllowed = 999;
  for (int row = 1; row <= 23; ++row)
    Display(f.door, "row " + std::to_string(row), {.row = row, .col = 1});
  EXPECT_EQ(f.ExpectEnd([&] { GetInput(f.door, {.maxLength = 10, .row = 23, .col = 12}); }), 0);
  EXPECT_EQ(ShownRows(f.CallerScreen()),
            (std::vector<std::string>{"Keyboard timeout after 4.0 minutes . . .",
                                      "Thank you for using",
                                      "Please wait while Test Board reloads."}));
}

// The lead is 60 s for any length of 120 s or more. Shorter lengths get half the length rounded
// down: 90 gives 45, 13 gives 6, and 1 gives 0.
TEST(TimeWarning, ComesAMinuteBeforeOrHalfWayThroughAShortLimit) {
  const struct {
    std::int64_t length;
    std::int64_t lead;
  } cases[] = {{240, 60}, {121, 60}, {120, 60}, {90, 45}, {60, 30}, {13, 6}, {1, 0}};
  for (const auto& k : cases) EXPECT_EQ(WarningLead(k.length), k.lead) << k.length;
}

// The key comes at 210 s, after the warning point of 240 − 60 = 180 s. The warning and one bell
// are therefore sent while GetInput waits. Once the key arrives, the message row's text and colour
// must be back on the caller's screen and in door.console.
TEST(TimeWarning, AnIdleCallerIsWarnedOnceAndHisKeyGivesTheRowBack) {
  LineFixture f;
  f.door.caller.timeAllowed = 999;
  Display(f.door, "The killer is stalking you!", {.fore = LightRed, .row = kMessageRow, .col = 1});
  const std::string message = f.door.console.RowText(kMessageRow);
  // Nothing for three minutes and a half, then a key.
  f.link.Type("x", 210000);
  EXPECT_EQ(GetInput(f.door, {.maxLength = 1,
                              .autoEnter = true,
                              .row = kPromptRow,
                              .col = 12,
                              .newLine = false}),
            "x");
  EXPECT_EQ(f.SentCount("Are you still there? Without a key your visit ends in 60 seconds."), 1);
  EXPECT_EQ(f.SentCount("\a"), 1);
  const ConsoleModel screen = f.CallerScreen();
  EXPECT_EQ(screen.RowText(kMessageRow), message);
  EXPECT_EQ(screen.CellAt(kMessageRow, 1).attribute, MakeAttribute(LightRed, Black));
  // The prompt starts at column 12, so eleven blanks come before the echoed x.
  EXPECT_EQ(screen.RowText(kPromptRow).substr(0, 12), std::string(11, ' ') + "x");
  EXPECT_EQ(f.door.console.RowText(kMessageRow), message);
}

// The minutes DOOR.SYS takes back to the board (its line 19), as the session end writes them.
std::string MinutesWrittenBack(Door& door) {
  // Bringing the time accounting up to the current clock first makes the written minutes match
  // this moment.
  UpdateTimeAccounting(door);
  const std::string text = FormatDoorSys(door.caller, door.callerTerminal);
  size_t at = 0;
  for (int line = 1; line < 19; ++line) at = text.find("\r\n", at) + 2;
  return text.substr(at, text.find("\r\n", at) - at);
}

// A 2-minute grant is warned at 120 − 60 = 60 s and ended at 120 s. In the last case, 6 minutes
// less 5 leaves 60 s, so the warning comes at half of that, 30 s, and the end at 60 s.
TEST(TimeLimit, TheCallerHasTheTimeHisBoardGrantedToTheSecond) {
  // The caller presses a key every 20 seconds (the inactivity limit stays away) until his time
  // ends the visit: warned once, a minute before (half way through a minute alone), ended when
  // the time is spent, and the board gets 0 minutes back.
  const struct {
    int granted, adjust;  // the sysop's Down arrow takes five minutes
    std::int64_t warnedAfter, endedAfter;  // seconds
  } cases[] = {
      {2, 0, 60, 120}, {3, 0, 120, 180}, {5, 0, 240, 300}, {6, 5, 30, 60},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.granted << " minutes granted, " << k.adjust << " taken");
    // Starting 20 s into a clock minute shows that the limit is counted in seconds, not by clock
    // minutes changing.
    LineFixture f({2026, 12, 12, 10, 0, 20});
    f.door.caller.timeAllowed = static_cast<std::int16_t>(k.granted);
    f.door.caller.timeAdjust = static_cast<std::int16_t>(k.adjust);
    // Keys arrive every 20 s up to 580 s. That stays well under the 240 s idle limit and lasts
    // past the longest grant of 300 s.
    for (int at = 20; at < 600; at += 20) f.link.Type("x", at * 1000);
    std::int64_t warnedAt = 0;
    // Records the fake-clock time of the first send that carries the warning, so its moment can be
    // checked to within a second.
    f.link.onSend = [&](std::string_view bytes) {
      if (warnedAt == 0 && bytes.find("Your time is nearly used up") != std::string_view::npos)
        warnedAt = f.clock.MonotonicMillis();
    };
    const std::int64_t begin = f.clock.MonotonicMillis();
    EXPECT_EQ(f.ExpectEnd([&] {
      // Reads one key after another without end; only the session ending leaves the loop.
      for (;;) GetInput(f.door, {.maxLength = 1, .autoEnter = true, .row = kPromptRow, .col = 12});
    }), 0);
    const std::int64_t ended = f.clock.MonotonicMillis();
    EXPECT_EQ(f.SentCount("Your time is nearly used up"), 1);
    EXPECT_GE(warnedAt - begin, k.warnedAfter * 1000);
    EXPECT_LT(warnedAt - begin, k.warnedAfter * 1000 + 1000);
    EXPECT_GE(ended - begin, k.endedAfter * 1000);
    EXPECT_LT(ended - begin, k.endedAfter * 1000 + 1000);
    EXPECT_EQ(ShownRows(f.CallerScreen()).front(), "Sorry, but your time has expired!");
    EXPECT_EQ(f.door.endReason, "time limit: the caller's time was used up");
    EXPECT_EQ(MinutesWrittenBack(f.door), "0");
  }
}

// The board gets back the seconds left rounded down to whole minutes, never below 0. The seconds
// left are (granted − adjust) × 60 − seconds played. For example, 5 minutes with 121 s played
// leaves 179 s, which is written as 2. The start times vary so that clock-minute changes can be
// shown not to matter.
TEST(TimeLimit, TheBoardGetsBackTheWholeMinutesTrulyLeft) {
  const struct {
    int granted, adjust;
    ClockReading start;
    std::int64_t played;  // seconds
    const char* written;
  } cases[] = {
      {2, 0, {2026, 12, 12, 10, 0, 0}, 30, "1"},     // 90 seconds left
      {2, 0, {2026, 12, 12, 10, 0, 45}, 0, "2"},     // nothing played yet
      {2, 0, {2026, 12, 12, 10, 0, 45}, 20, "1"},    // a minute begun is a minute used
      {5, 0, {2026, 12, 12, 10, 0, 59}, 59, "4"},    // the clock's minute changed once
      {5, 0, {2026, 12, 12, 10, 0, 1}, 121, "2"},    // and three times
      {60, 5, {2026, 12, 12, 10, 0, 0}, 600, "45"},  // the sysop took five
      {10, 0, {2026, 12, 12, 10, 0, 0}, 599, "0"},   // a second left
      {10, 0, {2026, 12, 12, 10, 0, 0}, 700, "0"},   // spent: never below 0
      {2, 0, {2026, 12, 12, 23, 59, 30}, 90, "0"},   // across midnight: 30 seconds left
      {3, 0, {2026, 12, 12, 23, 59, 50}, 30, "2"},   // across midnight: 150 seconds left
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.granted << " minutes, " << k.played << " s played from "
                                    << k.start.hour << ":" << k.start.minute << ":"
                                    << k.start.second);
    LineFixture f(k.start);
    f.door.caller.timeAllowed = static_cast<std::int16_t>(k.granted);
    f.door.caller.timeAdjust = static_cast<std::int16_t>(k.adjust);
    f.clock.Advance(k.played * 1000);
    EXPECT_EQ(MinutesWrittenBack(f.door), k.written);
  }
}

// With 3 minutes and 121 s gone, 59 s are left, which is under the 60 s lead, so the first check
// warns and the second does not. Five extra minutes followed by taking them back again is expected
// to warn once more.
TEST(TimeWarning, TimeTheSysopGivesBackWarnsAgainLater) {
  LineFixture f;
  f.door.caller.timeAllowed = 3;
  f.door.caller.timeLeft = 3;
  f.clock.Advance(121000);
  CheckTime(f.door);
  EXPECT_EQ(f.SentCount("Your time is nearly used up"), 1);
  CheckTime(f.door);
  EXPECT_EQ(f.SentCount("Your time is nearly used up"), 1);
  f.door.caller.timeAdjust = -5;  // the sysop's Up arrow: five minutes more
  CheckTime(f.door);
  f.door.caller.timeAdjust = 0;  // and taken away again
  CheckTime(f.door);
  EXPECT_EQ(f.SentCount("Your time is nearly used up"), 2);
}

// Keys at 3, 6, 9 and 12 minutes stay under the 4-minute idle limit. The session must end within a
// second after 10 minutes, with 10 minutes counted in the door and none left.
TEST(CheckTime, TimeRunsOutWhenTheMinutesGrantedAreSpent) {
  LineFixture f;
  f.door.caller.timeAllowed = 10;
  f.door.caller.timeLeft = 10;
  // A key every three minutes keeps the inactivity limit away; the minutes still run out.
  for (int minute = 3; minute < 15; minute += 3) f.link.Type("x", minute * 60000);
  const std::int64_t begin = f.clock.MonotonicMillis();
  EXPECT_EQ(f.ExpectEnd([&] { GetInput(f.door, {.maxLength = 10, .row = 1, .col = 1}); }), 0);
  EXPECT_NE(f.link.sent.find("Sorry, but your time has expired!"), std::string::npos);
  EXPECT_EQ(f.door.caller.minutesInDoor, 10);
  EXPECT_EQ(f.door.caller.timeLeft, 0);
  EXPECT_EQ(f.door.endReason, "time limit: the caller's time was used up");
  EXPECT_GE(f.clock.MonotonicMillis() - begin, 10 * 60000);
  EXPECT_LT(f.clock.MonotonicMillis() - begin, 10 * 60000 + 1000);
}

// After an idle spell, a check must leave a link named "stdio" open.
TEST(CheckTime, AStdioLinkIsNeverReopened) {
  LineFixture f;
  f.door.linkName = "stdio";
  NoteActivity(f.door);
  f.clock.Advance(52000);
  CheckTime(f.door);
  EXPECT_FALSE(f.link.closed);
}

// The typed "ab" is pending when the line drops at 3000 ms. The session must end within 4 s, show
// the carrier notice only locally, and send no farewell to the caller.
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

// With the local display off, not even the local terminal sees the carrier notice.
TEST(Carrier, WithTheLocalDisplayOffTheEndIsSilentLocally) {
  LineFixture f;
  f.door.caller.localDisplay = false;
  f.link.HangUp();
  EXPECT_EQ(f.ExpectEnd([&] { GetInput(f.door, {.maxLength = 10, .row = 1, .col = 1}); }), 0);
  EXPECT_FALSE(f.terminal.EverShowed("Carrier lost"));
}

// The hung-up link is ignored, and the local keyboard's "ok\r" comes back as "ok".
TEST(Carrier, ALocalSessionNeverLooksAtALink) {
  LineFixture f;
  f.door.caller.localMode = true;
  f.link.HangUp();
  f.terminal.Type("ok\r");
  const std::string answer = GetInput(f.door, {.maxLength = 10, .row = 1, .col = 1});
  EXPECT_EQ(answer, "ok");
}

// The SIGTERM is raised before GetInput starts, so the pending signal is what ends the local
// session, with status 0.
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
