// The sysop's keys as the input loop carries them out, with chat and shell.
#include "doorkit/sysop_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "doorkit/chat.h"
#include "doorkit/display.h"
#include "doorkit/input.h"
#include "line_fixture.h"
#include "platform/key_codes.h"
#include "support/table_cases.h"

namespace quill {
namespace {

// One row of the sysop key table: its name, the local keys, an optional change to the caller
// before the run and optional checks after it.
struct KeyCase {
  const char* name;
  std::vector<int> keys;  // pressed before the sysop's Enter
  // Either may be null; the test skips a null one.
  std::function<void(CallerRecord&)> setUp;
  std::function<void(const LineFixture&)> check;
};

// Whole 80-column row, so checks below index it from 0: substr(70, 3) is columns 71 to 73, the
// minutes left.
std::string Row(const LineFixture& f, int row) {
  return f.door.console.RowText(row);
}

// The fixture starts with 60 minutes left, so each Up arrow adds 5 to that and -5 to timeAdjust.
const KeyCase kKeyCases[] = {
    {"Up arrow gives five minutes, shown at once",
     {keys::kUp},
     nullptr,
     [](const LineFixture& f) {
       EXPECT_EQ(f.door.caller.timeAdjust, -5);
       EXPECT_EQ(Row(f, 25).substr(70, 3), " 65");
     }},
    {"three Up arrows give fifteen",
     {keys::kUp, keys::kUp, keys::kUp},
     nullptr,
     [](const LineFixture& f) {
       EXPECT_EQ(f.door.caller.timeAdjust, -15);
       EXPECT_EQ(Row(f, 25).substr(70, 3), " 75");
     }},
    {"Down arrow takes five",
     {keys::kDown},
     nullptr,
     [](const LineFixture& f) {
       EXPECT_EQ(f.door.caller.timeAdjust, 5);
       EXPECT_EQ(Row(f, 25).substr(70, 3), " 55");
     }},
    {"Left and Right arrows change the level",
     {keys::kLeft, keys::kLeft, keys::kRight},
     [](CallerRecord& c) { c.securityLevel = 20; },
     [](const LineFixture& f) {
       // Two Left arrows and one Right from 20 leave 19, so Left lowers the level and Right raises
       // it, one step each, and the status row shows the new level at once.
       EXPECT_EQ(f.door.caller.securityLevel, 19);
       EXPECT_NE(Row(f, 25).find("Sec(0)=19"), std::string::npos);
     }},
    {"Home shows the key legend",
     {keys::kHome},
     nullptr,
     [](const LineFixture& f) {
       EXPECT_TRUE(f.door.caller.legendShown);
       EXPECT_NE(Row(f, 25).find("F10=Chat"), std::string::npos);
     }},
    {"F3 toggles the printer and shows the legend",
     {keys::kF3},
     nullptr,
     [](const LineFixture& f) {
       EXPECT_TRUE(f.door.caller.printerOn);
       EXPECT_NE(Row(f, 25).find("F3=Print[Y]"), std::string::npos);
     }},
    {"F4 toggles the page bell",
     {keys::kF4, keys::kF4, keys::kF4},
     nullptr,
     [](const LineFixture& f) { EXPECT_TRUE(f.door.caller.pageBell); }},
    {"F7 toggles the caller alarm off again",
     {keys::kF7},
     [](CallerRecord& c) { c.callerAlarm = true; },
     [](const LineFixture& f) {
       EXPECT_FALSE(f.door.caller.callerAlarm);
       EXPECT_NE(Row(f, 25).find("F7=Alarm[N]"), std::string::npos);
     }},
    {"Alt-X sets PCBoard's exit flag",
     {keys::kAltX},
     [](CallerRecord& c) { c.dropFileKind = DropFileKind::kPcboardSys; },
     [](const LineFixture& f) { EXPECT_EQ(f.door.caller.exitFlag, "X"); }},
    {"Alt-X twice clears it",
     {keys::kAltX, keys::kAltX},
     [](CallerRecord& c) { c.dropFileKind = DropFileKind::kUsersSys; },
     [](const LineFixture& f) { EXPECT_EQ(f.door.caller.exitFlag, " "); }},
    {"Alt-N after Alt-X replaces the flag",
     {keys::kAltX, keys::kAltN},
     [](CallerRecord& c) { c.dropFileKind = DropFileKind::kPcboardSys; },
     [](const LineFixture& f) { EXPECT_EQ(f.door.caller.exitFlag, "N"); }},
    {"Alt-X means nothing for other boards",
     {keys::kAltX},
     [](CallerRecord& c) { c.dropFileKind = DropFileKind::kDoorSys; },
     [](const LineFixture& f) { EXPECT_EQ(f.door.caller.exitFlag, ""); }},
    {"F9 turns the local display off",
     {keys::kF9},
     nullptr,
     [](const LineFixture& f) {
       EXPECT_FALSE(f.door.caller.localDisplay);
       // Rows 1 to 23 are blank except the notice on row 12; the status row 24 is still drawn.
       for (int row = 1; row <= 23; ++row) {
         if (row == 12) continue;
         EXPECT_EQ(Row(f, row), std::string(80, ' ')) << row;  // the caller's answer not shown
       }
       EXPECT_NE(Row(f, 12).find("The local display is off: F9 turns it on."), std::string::npos);
       EXPECT_NE(Row(f, 24).find("JOHN CALLER"), std::string::npos);
     }},
    {"F9 twice turns it on with the status line",
     {keys::kF9, keys::kF9},
     nullptr,
     [](const LineFixture& f) {
       EXPECT_TRUE(f.door.caller.localDisplay);
       // Turning the display back on redraws the status line with the caller's name.
       EXPECT_NE(Row(f, 24).find("JOHN CALLER"), std::string::npos);
     }},
    {"Esc outside a chat does nothing",
     {keys::kEscape},
     nullptr,
     nullptr},  // the answer is "ok", as every case checks
};

// Lets googletest print a failing case by its name and key codes instead of raw bytes.
void PrintTo(const KeyCase& k, std::ostream* out) {
  *out << k.name << ": keys";
  for (const int key : k.keys) *out << " " << key;
}

class SysopKeyTable : public testing::TestWithParam<KeyCase> {};

// Every case also checks that the keys leave the caller's answer intact: the sysop's keys are
// queued first, the caller's "ok" arrives at 500 and GetInput must still return it.
TEST_P(SysopKeyTable, ActsOnTheKey) {
  const KeyCase& k = GetParam();
  LineFixture f;
  if (k.setUp) k.setUp(f.door.caller);
  for (int key : k.keys) f.terminal.Press(key);
  f.link.Type("ok\r", 500);
  // The answer is limited to 10 characters at row 1, column 1.
  EXPECT_EQ(GetInput(f.door, {.maxLength = 10, .row = 1, .col = 1}), "ok");
  if (k.check) k.check(f);
}

INSTANTIATE_TEST_SUITE_P(Keys, SysopKeyTable, testing::ValuesIn(kKeyCases), NamedCase());

// The same bytes sent down the link are taken as caller input, not as sysop keys, so no time is
// given.
TEST(SysopKeys, TheCallerCannotSendThem) {
  LineFixture f;
  // What a caller's terminal sends for Up arrow, and the byte of the F-key scan codes.
  f.link.Type("\x1b[A\x48\r");
  GetInput(f.door, {.maxLength = 10, .row = 1, .col = 1});
  EXPECT_EQ(f.door.caller.timeAdjust, 0);
}

// F8 ends the session from inside GetInput; ExpectEnd runs the call and gives the end status,
// expected 0, after a goodbye is sent to the caller.
TEST(SysopKeys, F8SendsTheCallerBackToTheBoard) {
  LineFixture f;
  f.terminal.Press(keys::kF8);
  EXPECT_EQ(f.ExpectEnd([&] { GetInput(f.door, {.maxLength = 10, .row = 1, .col = 1}); }), 0);
  EXPECT_NE(f.link.sent.find("Thank you for using"), std::string::npos);
  EXPECT_EQ(f.door.endReason, "F8: the sysop sent the caller back to the board");
}

// The sysop presses F10 with "ABC" half typed; the chat runs for five minutes by the fixture's
// clock, then the input goes on where it stopped.
TEST(Chat, RestoresTheScreenAndTheHalfTypedAnswer) {
  LineFixture f;
  f.door.console.MoveCursor(5, 1);
  Display(f.door, "Your name: ", {.fore = Yellow, .row = 5, .col = 1});
  f.terminal.Type("ABC");
  f.terminal.Press(keys::kF10);
  // Times in these calls are milliseconds on the fixture's clock: 60000 is one minute after the
  // start.
  f.terminal.Type("hello there\r", 60000);
  f.link.Type("hi sysop\r", 120000);
  f.terminal.Press(keys::kEscape, 300000);  // five minutes of chat
  f.terminal.Press(keys::kEnter, 301000);   // the chat's PressEnter
  f.terminal.Type("D\r", 302000);
  const std::string answer = GetInput(f.door, {.maxLength = 20});

  // The D typed after the chat is appended to the ABC typed before it.
  EXPECT_EQ(answer, "ABCD");
  EXPECT_FALSE(f.door.caller.chatActive);
  // Five minutes of chat are given back: -5 in timeAdjust, as with one Up arrow.
  EXPECT_EQ(f.door.caller.timeAdjust, -5);
  EXPECT_TRUE(f.terminal.EverShowed("Sysop CHAT active at 10:00"));
  EXPECT_TRUE(f.terminal.EverShowed("hello there"));
  EXPECT_TRUE(f.terminal.EverShowed("Sysop CHAT ended at 10:05"));
  // Both screens are back as they were, with the answer going on after "ABC".
  EXPECT_EQ(f.door.console.RowText(5, 1, 15), "Your name: ABCD");
  EXPECT_EQ(f.CallerScreen().RowText(5, 1, 15), "Your name: ABCD");
  // The chat text no longer shows on the sysop's screen once it is restored.
  EXPECT_EQ(f.door.console.RowText(3).find("hello"), std::string::npos);
}

// The caller's Esc and "x" are chat text; only the sysop's Esc at 10 seconds ends it, still within
// the minute of 10:00.
TEST(Chat, OnlyTheSysopsEscEndsIt) {
  LineFixture f;
  f.terminal.Press(keys::kF10);
  f.link.Type(
      "\x1b"
      "x\r",
      1000);  // the caller's Esc, typed in the chat, ends nothing
  f.terminal.Press(keys::kEscape, 10000);
  f.terminal.Press(keys::kEnter, 11000);
  f.link.Type("\r", 12000);
  // The caller's final Enter answers GetInput with nothing typed.
  EXPECT_EQ(GetInput(f.door, {.maxLength = 20}), "");
  EXPECT_TRUE(f.terminal.EverShowed("Sysop CHAT ended at 10:00"));
}

// A chat opened while the caller is at a pause: each chat line ends its line, as anywhere else,
// and the pause itself still ends without a new line, its prompt row cleared.
TEST(Chat, InsideAPauseEveryChatLineEndsItsLine) {
  LineFixture f;
  Display(f.door, "Text above the pause", {.row = 10, .col = 1});
  f.terminal.Press(keys::kF10);
  f.terminal.Type("first\r", 1000);
  f.terminal.Type("second\r", 2000);
  f.terminal.Press(keys::kEscape, 3000);
  f.terminal.Press(keys::kEnter, 4000);  // the chat's own pause
  f.link.Type("\r", 5000);               // the pause the chat interrupted
  PressEnter(f.door);

  // Only what was sent before the chat ended is replayed into a fresh console, so rows 3 and 4
  // show the chat lines each on its own row.
  const size_t chatEnded = f.link.sent.find("Sysop CHAT ended");
  ASSERT_NE(chatEnded, std::string::npos);
  ConsoleModel duringChat;
  duringChat.Write(f.link.sent.substr(0, chatEnded));
  EXPECT_EQ(duringChat.RowText(3, 1, 6), "first ");
  EXPECT_EQ(duringChat.RowText(4, 1, 7), "second ");

  EXPECT_EQ(f.CallerScreen().RowText(10, 1, 20), "Text above the pause");
  // The pause's prompt row is empty once the pause ends, and the cursor stays on the text's row 10
  // rather than moving to a new line.
  EXPECT_EQ(f.CallerScreen().RowText(kPromptRow).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(f.door.caller.cursorRow, 10);
}

// The chat is shown on the sysop's screen even with the local display off, and the screen is
// blanked again afterwards with the display still off.
TEST(Chat, ShownLocallyWithTheDisplayOffAndBlankAfter) {
  LineFixture f;
  f.door.caller.localDisplay = false;
  f.terminal.Press(keys::kF10);
  f.terminal.Type("typed", 1000);
  f.terminal.Press(keys::kEscape, 2000);
  f.terminal.Press(keys::kEnter, 3000);
  f.link.Type("\r", 4000);
  GetInput(f.door, {.maxLength = 20});
  EXPECT_TRUE(f.terminal.EverShowed("Sysop CHAT active"));
  EXPECT_FALSE(f.door.caller.localDisplay);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(f.door.console.RowText(row), std::string(80, ' '));
}

// The chat starts at 23:58 and ends five minutes later at 00:03, so the given-back minutes must
// cross midnight.
TEST(Chat, GivesItsLengthBackAcrossMidnight) {
  LineFixture f({2026, 12, 12, 23, 58, 0});
  f.door.caller.timeAllowed = 999;
  f.terminal.Press(keys::kF10);
  f.link.Type("still there?\r", 2 * 60000);
  f.link.Type("yes\r", 4 * 60000);
  f.terminal.Press(keys::kEscape, 5 * 60000);
  f.terminal.Press(keys::kEnter, 5 * 60000 + 1000);
  f.link.Type("\r", 5 * 60000 + 2000);
  GetInput(f.door, {.maxLength = 20});
  EXPECT_EQ(f.door.caller.timeAdjust, -5);
}

// Minutes of the day: 23:58 to 00:03 is 3 + 1440 - 1438 = 5, and 0 to 1439 is 1439.
TEST(Chat, MinutesTable) {
  struct {
    int start, end, minutes;
  } cases[] = {
      {10 * 60 + 58, 11 * 60 + 3, 5}, {600, 600, 0}, {23 * 60 + 58, 3, 5}, {0, 1439, 1439}};
  for (const auto& k : cases) EXPECT_EQ(ChatMinutes(k.start, k.end), k.minutes) << k.start;
}

// For these link names the terminal is the caller's own, so F5 shows a notice, sends the caller
// nothing, suspends nothing, and the half-typed answer goes on.
TEST(Shell, WithoutATerminalOfItsOwnSaysSoAndDoesNothing) {
  // The terminal on standard input and output is the caller's.
  for (const char* linkName : {"stdio", "FD:1", "fd:0"}) {
    LineFixture f;
    f.door.linkName = linkName;
    f.environment["SHELL"] = "/bin/true";
    f.terminal.Type("AB");
    f.terminal.Press(keys::kF5);
    f.link.Type("C\r", 1000);
    const std::string answer = GetInput(f.door, {.maxLength = 20, .row = 1, .col = 1});
    EXPECT_EQ(f.terminal.suspends, 0) << linkName;
    EXPECT_TRUE(f.terminal.EverShowed("the command shell is not available")) << linkName;
    EXPECT_EQ(f.link.sent.find("exited to DOS"), std::string::npos) << linkName;
    EXPECT_EQ(answer, "ABC") << linkName;
  }
}

// With no local terminal, F5 returns kNone, writes the notice on row 24 and sends nothing down the
// link.
TEST(Shell, WithoutAnyLocalTerminalSaysSo) {
  LineFixture f;
  f.door.terminal = nullptr;
  f.door.linkName = "/dev/ttyS0";
  EXPECT_EQ(HandleSysopKey(f.door, keys::kF5), SysopKeyOutcome::kNone);
  EXPECT_NE(f.door.console.RowText(24).find("the command shell is not available"),
            std::string::npos);
  EXPECT_TRUE(f.link.sent.empty());
}

// A serial link leaves the local terminal free: the shell runs once between one suspend and one
// resume, the caller is told before and after, and the caller's screen and answer come back.
TEST(Shell, RunsTheSysopsShellAndComesBack) {
  LineFixture f;
  f.door.linkName = "/dev/ttyS0";
  f.environment["SHELL"] = "/bin/true";
  Display(f.door, "Prompt> ", {.fore = Yellow, .row = 4, .col = 1});
  f.terminal.Type("AB");
  f.terminal.Press(keys::kF5);
  f.terminal.Press(keys::kEnter);  // the PressEnter after the shell
  f.link.Type("C\r", 1000);
  const std::string answer = GetInput(f.door, {.maxLength = 20});
  EXPECT_EQ(f.terminal.suspends, 1);
  EXPECT_EQ(f.terminal.resumes, 1);
  EXPECT_NE(f.link.sent.find("Sysop has exited to DOS ..."), std::string::npos);
  EXPECT_NE(f.link.sent.find("I'm back. Thanks for waiting!"), std::string::npos);
  EXPECT_EQ(answer, "ABC");
  // The caller's row 4 is redrawn with the prompt and the answer after the shell returns.
  EXPECT_EQ(f.CallerScreen().RowText(4, 1, 11), "Prompt> ABC");
}

}  // namespace
}  // namespace quill
