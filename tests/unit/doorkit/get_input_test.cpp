// The input routine: merging both keyboards, limits, echo, word wrap, Backspace and time-outs.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/display.h"
#include "doorkit/input.h"
#include "line_fixture.h"
#include "support/table_cases.h"

namespace quill {
namespace {

struct InputCase {
  const char* name;
  int maxLength;
  int autoEnter;
  int echo;
  int useFossil;
  std::string remote;  // typed by the caller, all arriving at once
  std::string local;   // typed by the sysop, all arriving at once
  std::string expected;
  int bells;                  // bells sent to the caller
  std::string shownOnRowOne;  // what the caller's row 1 starts with ("" = not checked)
};

void PrintTo(const InputCase& k, std::ostream* out) {
  *out << k.name << ": caller types " << EscapedBytes(k.remote) << ", sysop types "
       << EscapedBytes(k.local) << ", answer " << EscapedBytes(k.expected);
}

const std::string kTwentyOne(21, 'a');

const InputCase kInputCases[] = {
    {"one key with autoEnter ends at once", 1, 1, 1, 0, "yz", "", "y", 0, "y"},
    {"Enter alone gives an empty answer", 1, 1, 1, 0, "\r", "", "", 0, ""},
    {"the 21st character is refused with a bell", 20, 0, 1, 0, kTwentyOne + "\r", "",
     std::string(20, 'a'), 1, std::string(20, 'a')},
    {"Backspace frees a place in a full answer", 20, 0, 1, 0, kTwentyOne + "\bb\r", "",
     std::string(19, 'a') + "b", 1, std::string(19, 'a') + "b"},
    {"a local key wins over a remote one of the same pass", 10, 0, 1, 0, "R\r", "L", "L", 0, "L"},
    {"markup characters are echoed as typed", 10, 0, 1, 0, "@x@^|\r", "", "@x@^|", 0, "@x@^|"},
    {"above 127 what is no letter rings the bell and is left out, 127 erases", 10, 0, 1, 0,
     "\xC8"
     "ab\x7f\xff\r",
     "", "a", 2, "a "},
    {"the code page's letters enter an answer", 20, 0, 1, 0, "Jos\x82 N\xA4\xE1\x9A\r", "",
     "Jos\x82 N\xA4\xE1\x9A", 0, "Jos\x82 N\xA4\xE1\x9A"},
    {"a character without a glyph rings the bell", 20, 0, 1, 0,
     "a\x1a"
     "b\r",
     "", "ab", 1, "ab"},
    {"DEL erases like Backspace", 20, 0, 1, 0,
     "Davey\x7f\x7f"
     "e\r",
     "", "Dave", 0, "Dave  "},
    {"cursor and function keys are no part of an answer", 20, 0, 1, 0,
     "Da\x1b[Dv\x1bOAe\x1b[3~\x1bOP\x1b[1;5C\r", "", "Dave", 0, "Dave "},
    {"FOSSIL mode discards the caller's star", 10, 0, 1, 1, "a*b\r", "", "ab", 0, "ab"},
    {"without FOSSIL the star is a key", 10, 0, 1, 0, "a*b\r", "", "a*b", 0, "a*b"},
    {"the caller's Esc is ignored", 10, 0, 1, 0, "\x1bq\r", "", "q", 0, "q"},
    {"a late answer to the ANSI probe is no key", 10, 0, 1, 0, "\x1b[24;80Rok\r", "", "ok", 0,
     "ok"},
    {"control characters are ignored", 10, 0, 1, 0,
     "a\x01\x07"
     "b\r",
     "", "ab", 0, "ab"},
    {"Backspace on an empty answer does nothing", 10, 0, 1, 0, "\b\bab\b\r", "", "a", 0, "a "},
    {"without echo nothing is shown", 10, 0, 0, 0, "pw\r", "", "pw", 0, ""},
    {"the sysop types an answer alone", 10, 0, 1, 0, "", "hi\r", "hi", 0, "hi"},
};

class GetInputTable : public testing::TestWithParam<InputCase> {};

TEST_P(GetInputTable, Answers) {
  const InputCase& k = GetParam();
  LineFixture f;
  f.door.caller.useFossil = k.useFossil == 1;
  f.link.Type(k.remote);
  f.terminal.Type(k.local);
  const std::string answer = GetInput(f.door, {.maxLength = k.maxLength,
                                               .autoEnter = k.autoEnter == 1,
                                               .row = 1,
                                               .col = 1,
                                               .echo = k.echo == 1});
  EXPECT_EQ(answer, k.expected);
  EXPECT_EQ(f.SentCount("\a"), k.bells);
  const std::string row = f.CallerScreen().RowText(1);
  if (!k.shownOnRowOne.empty()) {
    EXPECT_EQ(row.substr(0, k.shownOnRowOne.size()), k.shownOnRowOne);
  }
  if (k.echo == 0) {
    EXPECT_EQ(row.find_first_not_of(' '), std::string::npos) << row;
  }
}

TEST(GetInput, EachKeyBeyondAFullAnswerSendsOneBellByteOnly) {
  LineFixture f;
  f.link.Type("ab");
  f.link.Type(std::string(50, 'x') + "\r", 10);
  const std::string answer = GetInput(f.door, {.maxLength = 2, .row = 1, .col = 1});
  EXPECT_EQ(answer, "ab");
  // Fifty refused keys: after the answer's echo, fifty bells and nothing else until Enter's
  // line end.
  EXPECT_EQ(f.SentCount("\a"), 50);
  EXPECT_TRUE(f.link.sent.ends_with("b\x1b[0m" + std::string(50, '\a') + "\r\n"))
      << EscapedBytes(f.link.sent);
}

INSTANTIATE_TEST_SUITE_P(Cases, GetInputTable, testing::ValuesIn(kInputCases), NamedCase());

// Where the game walks, the caller's cursor and keypad keys are the key pad's digits; elsewhere
// they are no key. A sequence split across reads is still one key.
TEST(GetInput, CursorKeysGiveKeypadDigitsOnlyWhereTheDetectiveWalks) {
  LineFixture f;
  const struct {
    const char* first;
    const char* rest;  // arrives 100 ms later
    const char* answer;
  } cases[] = {
      {"\x1b[A", "", "8"},  {"\x1bOB", "", "2"},  {"\x1b[5~", "", "9"},  {"\x1b", "[F", "1"},
      {"\x1b[", "6~", "3"}, {"\x1bOP", "q", "q"}, {"\x1b[2~", "7", "7"},
  };
  InputOptions walking = SilentKeyAt(kMessageRow, 12);
  walking.cursorKeysWalk = true;
  for (const auto& c : cases) {
    f.link.Type(c.first);
    f.link.Type(c.rest, 100);
    const std::string answer = GetInput(f.door, walking);
    EXPECT_EQ(answer, c.answer) << EscapedBytes(std::string(c.first) + c.rest);
  }
  f.link.Type("\x1b[Ax");
  const std::string answer = GetInput(f.door, SilentKeyAt(kMessageRow, 12));
  EXPECT_EQ(answer, "x");
}

TEST(GetInput, ALoneEscIsDroppedAfterAQuarterSecond) {
  LineFixture f;
  f.link.Type("\x1b");
  f.link.Type("A", 400);
  const std::int64_t begin = f.clock.MonotonicMillis();
  const std::string answer =
      GetInput(f.door, {.maxLength = 1, .autoEnter = true, .row = 1, .col = 1});
  EXPECT_EQ(answer, "A");
  EXPECT_FALSE(f.door.callerKeys.Pending());
  EXPECT_LE(f.clock.MonotonicMillis() - begin, 1000);
}

TEST(GetInput, AutoEnterLeavesTheNextKeyForTheNextAnswer) {
  LineFixture f;
  f.link.Type("yz");
  const std::string answer = GetInput(f.door, {.maxLength = 1, .autoEnter = true});
  EXPECT_EQ(answer, "y");
  EXPECT_EQ(f.link.Unread(), 1u);
}

struct TimeoutCase {
  const char* name;
  int timeoutSeconds;
  std::string typed;
  std::int64_t typedAfterMillis;
  ClockReading start;
  std::string expected;
  std::int64_t endsAfterMillis;  // lower bound: the answer ends after this much time
};

const TimeoutCase kTimeoutCases[] = {
    {"nothing typed", 120, "", 0, {2026, 12, 12, 10, 0, 0}, "-1", 120000},
    {"typed but never finished", 120, "abc", 1000, {2026, 12, 12, 10, 0, 0}, "-1", 120000},
    {"a negative time-out counts as its size", -5, "", 0, {2026, 12, 12, 10, 0, 0}, "-1", 5000},
    {"Enter just in time", 120, "ok\r", 119000, {2026, 12, 12, 10, 0, 0}, "ok", 119000},
    {"the time-out passes midnight", 60, "", 0, {2026, 12, 12, 23, 59, 30}, "-1", 60000},
};

void PrintTo(const TimeoutCase& k, std::ostream* out) {
  *out << k.name << ": " << EscapedBytes(k.typed) << " typed after " << k.typedAfterMillis
       << " ms, time-out " << k.timeoutSeconds << " s";
}

class TimeoutTable : public testing::TestWithParam<TimeoutCase> {};

TEST_P(TimeoutTable, EndsWithMinusOneAfterTheTimeOut) {
  const TimeoutCase& k = GetParam();
  LineFixture f(k.start);
  f.door.caller.keyboardTimeout = 600;  // the inactivity limit stays out of the way
  f.door.caller.timeAllowed = 999;
  f.door.caller.timeLeft = 999;
  f.link.Type(k.typed, k.typedAfterMillis);
  const std::int64_t begin = f.clock.MonotonicMillis();
  const std::string answer =
      GetInput(f.door, {.maxLength = 20, .timeoutSeconds = k.timeoutSeconds, .row = 1, .col = 1});
  const std::int64_t took = f.clock.MonotonicMillis() - begin;
  EXPECT_EQ(answer, k.expected);
  EXPECT_GE(took, k.endsAfterMillis);
  // The loop notices a time-out within the second it falls due.
  EXPECT_LE(took, k.endsAfterMillis + 1000);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeoutTable, testing::ValuesIn(kTimeoutCases), NamedCase());

// Ten-character words: seven of them and a blank fill 70 columns; the eighth reaches column 80
// and moves to the next line.
const std::string kSevenWords =
    "alphabet1 alphabet2 alphabet3 alphabet4 alphabet5 alphabet6 alphabet7 ";

TEST(GetInputWrap, WrapsAtTheLastBlankAndJoinsTheText) {
  LineFixture f;
  const std::string typed = kSevenWords + "alphabet8 end";
  f.link.Type(typed + "\r");
  const std::string answer =
      GetInput(f.door, {.echoFore = LightGreen, .autoEnter = true, .row = 1, .col = 1});
  EXPECT_EQ(answer, typed);
  const ConsoleModel screen = f.CallerScreen();
  EXPECT_EQ(screen.RowText(1), kSevenWords + std::string(10, ' '));
  EXPECT_EQ(screen.RowText(2).substr(0, 14), "alphabet8 end ");
}

TEST(GetInputWrap, BackspaceBringsBackTheWrappedLine) {
  LineFixture f;
  f.link.Type(kSevenWords + "alphabet8" + std::string(9, '\b') + "\bX\r");
  const std::string answer =
      GetInput(f.door, {.echoFore = LightGreen, .autoEnter = true, .row = 1, .col = 1});
  const std::string expected = kSevenWords.substr(0, kSevenWords.size() - 1) + "X";
  EXPECT_EQ(answer, expected);
  const ConsoleModel screen = f.CallerScreen();
  EXPECT_EQ(screen.RowText(1).substr(0, expected.size()), expected);
  EXPECT_EQ(screen.RowText(2).find_first_not_of(' '), std::string::npos);
}

TEST(GetInputWrap, ATwentyFirstWrapEndsTheAnswerWithoutLosingText) {
  LineFixture f;
  std::string typed;
  for (int line = 0; line < 24; ++line) typed += kSevenWords + "word" + std::to_string(line) + " ";
  f.link.Type(typed);
  const std::string answer =
      GetInput(f.door, {.echoFore = LightGreen, .autoEnter = true, .row = 1, .col = 1});
  EXPECT_GT(answer.size(), 20u * kSevenWords.size());
  EXPECT_EQ(answer, typed.substr(0, answer.size()));
  // The rest waits for the next answer.
  EXPECT_EQ(f.link.Unread(), typed.size() - answer.size());
}

TEST(GetInputStatus, RefreshesTheStatusLineEveryThirtySeconds) {
  LineFixture f({2026, 12, 12, 10, 0, 5});
  f.door.caller.timeAllowed = 60;
  f.link.Type("\r", 95000);  // at 10:01:40
  GetInput(f.door, {.maxLength = 5, .row = 1, .col = 1});
  // Refreshed at 10:00:30, 10:01:00 and 10:01:30: the clock on row 25 shows the last one, and
  // the whole minutes left then (58 and 35 seconds).
  EXPECT_EQ(f.door.console.RowText(25, 75, 79), "10:01");
  EXPECT_EQ(f.door.caller.timeLeft, 58);
}

TEST(GetInputStatus, AnAnswerBegunOnASlotsFirstSecondRefreshesAtOnce) {
  struct {
    ClockReading start;
    bool refreshed;
  } cases[] = {
      {{2026, 12, 12, 10, 0, 30}, true},  {{2026, 12, 12, 10, 1, 0}, true},
      {{2026, 12, 12, 0, 0, 0}, true},    {{2026, 12, 12, 10, 0, 31}, false},
      {{2026, 12, 12, 10, 0, 29}, false}, {{2026, 12, 12, 10, 0, 59}, false},
  };
  for (const auto& k : cases) {
    LineFixture f(k.start);
    f.link.Type("\r");
    GetInput(f.door, {.maxLength = 5, .row = 1, .col = 1});
    const bool drawn = f.door.console.RowText(25).find_first_not_of(' ') != std::string::npos;
    EXPECT_EQ(drawn, k.refreshed) << k.start.hour << ":" << k.start.minute << ":" << k.start.second;
  }
}

// The inactivity limit counts the caller's waiting since his last key: a prompt asked again
// after its time-out (as "Selection:" is every 120 seconds) goes on counting, while the door's
// own work between prompts is not counted.
TEST(GetInputIdle, ARepeatedPromptEndsAfterTheLimitFromTheLastKey) {
  LineFixture f;
  f.door.caller.timeAllowed = 999;
  f.link.Type("8");
  GetInput(f.door, SilentKeyAt(kMessageRow, 12));
  const std::int64_t lastKey = f.clock.MonotonicMillis();
  int asked = 0;
  EXPECT_EQ(f.ExpectEnd([&] {
    for (;; ++asked)
      GetInput(f.door, SilentKeyAt(kMessageRow, 12));
  }),
            0);
  EXPECT_EQ(asked, 2);
  // Ended in the second after the limit; the message then stays three seconds.
  const std::int64_t idle = f.clock.MonotonicMillis() - lastKey - 3000;
  EXPECT_GT(idle, 240000);
  EXPECT_LE(idle, 242000);
  EXPECT_NE(f.link.sent.find("Keyboard timeout after 4.0 minutes . . ."), std::string::npos);
}

TEST(GetInputIdle, TheDoorsOwnWorkBetweenPromptsIsNotCounted) {
  const struct {
    const char* name;
    const char* firstAnswer;  // "" lets the first prompt time out after 120 s
    std::int64_t leftAfterWork;
  } cases[] = {
      {"after an answer the wait starts afresh", "ok\r", 241000},
      {"after a time-out the wait goes on", "", 120000},
  };
  for (const auto& c : cases) {
    LineFixture f;
    f.door.caller.timeAllowed = 999;
    f.link.Type(c.firstAnswer);
    GetInput(f.door, {.maxLength = 10, .timeoutSeconds = 120, .row = 1, .col = 1});
    f.clock.Advance(300000);  // the Hall of Fame, daily maintenance, a long picture
    const std::int64_t waitBegan = f.clock.MonotonicMillis();
    EXPECT_EQ(f.ExpectEnd([&] { GetInput(f.door, {.maxLength = 10, .row = 1, .col = 1}); }), 0);
    const std::int64_t waited = f.clock.MonotonicMillis() - waitBegan - 3000;  // as above
    EXPECT_GE(waited, c.leftAfterWork) << c.name;
    EXPECT_LE(waited, c.leftAfterWork + 1000) << c.name;
  }
}

}  // namespace
}  // namespace quill
