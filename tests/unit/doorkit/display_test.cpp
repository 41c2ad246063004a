/*
 * Checks the door's text output against the exact bytes a caller receives, the cursor the door
 * tracks for the caller, and the local console. Each test builds a fresh DoorFixture and sets the
 * terminal facts: ANSI through callerTerminal, colour and local mode through caller. It then calls
 * Display, NewLines, ClearScreen or the colour helpers and compares f.link.sent, caller.cursorRow
 * and cursorCol, and console cells. The expected bytes are built from the escape constants below,
 * where a leading 1 or 0 is the bold flag, 3x the foreground and 4x the background.
 */
#include "doorkit/display.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "doorkit/color_codes.h"
#include "unit/doorkit/door_fixture.h"

namespace quill {
namespace {

const std::string kReset = kEsc + "[0m";
const std::string kWhite = kEsc + "[1;37;40m";         // 15 on 0
const std::string kLightRed = kEsc + "[1;31;40m";      // 12 on 0
// A bright colour made to blink is sent as its bold form followed by the blink form, so white
// blinking is two sequences; the cyan below is dark and needs only the blink one.
const std::string kBlinkWhite = kWhite + kEsc + "[5;37;40m";
const std::string kLightCyan = kEsc + "[1;36;40m";  // 11
const std::string kCyan = kEsc + "[0;36;40m";       // 3
const std::string kBlinkCyan = kEsc + "[5;36;40m";

// One Display call with its inputs; row and col are screen positions, fore a colour number, and
// columnAfter the caller's tracked cursor column afterwards.
struct DisplayCase {
  const char* name;
  std::string text;
  int fore;
  int row;
  int col;
  bool center;
  bool markup;
  bool ansiOn;
  bool colorOn;
  std::string expected;  // bytes to the caller
  int columnAfter;
};

// In the markup, @ opens a light cyan span, ^ a light red one and } a blinking white one. A *
// before a marker makes that span dark (8 below) and a % makes it blink. After a span the text
// returns to the given foreground.
TEST(Display, SendsTheCallerExactlyTheseBytes) {
  const DisplayCase cases[] = {
      {"plain text", "abc", 15, 5, 10, false, true, true, true,
       kEsc + "[5;10f" + kWhite + "abc" + kReset, 13},
      {"blinking span", "Press (%}ENTER})", 12, 23, 1, false, true, true, true,
       kEsc + "[23;1f" + kLightRed + "Press (" + kReset + kBlinkWhite + "ENTER" + kReset +
           kLightRed + ")" + kReset,
       14},
      {"dark modifier", "*@x@", 15, 1, 1, false, true, true, true,
       kEsc + "[1;1f" + kWhite + kReset + kCyan + "x" + kReset + kWhite + kReset, 2},
      {"dark blinking modifier", "%*@x@", 15, 1, 1, false, true, true, true,
       kEsc + "[1;1f" + kWhite + kReset + kBlinkCyan + "x" + kReset + kWhite + kReset, 2},
      {"modifier pair in either order", "*%@x@", 15, 1, 1, false, true, true, true,
       kEsc + "[1;1f" + kWhite + kReset + kBlinkCyan + "x" + kReset + kWhite + kReset, 2},
      {"modified span then a lone marker", "%@w@ m @", 15, 1, 1, false, true, true, true,
       kEsc + "[1;1f" + kWhite + kReset + kEsc + "[1;36;40m" + kEsc + "[5;36;40mw" + kReset +
           kWhite + " m @" + kReset,
       5},
      {"lone marker shown", "a{b", 15, 1, 1, false, true, true, true,
       kEsc + "[1;1f" + kWhite + "a{b" + kReset, 4},
      {"modifier before a lone marker", "a*{b", 15, 1, 1, false, true, true, true,
       kEsc + "[1;1f" + kWhite + "a*{b" + kReset, 3},
      {"nested spans return to fore", "@a^b^c@", 15, 1, 1, false, true, true, true,
       kEsc + "[1;1f" + kWhite + kReset + kLightCyan + "a" + kReset + kLightRed + "b" + kReset +
           kWhite + "c" + kReset + kWhite + kReset,
       4},
      {"markup off shows markers", "@a@", 15, 1, 1, false, false, true, true,
       kEsc + "[1;1f" + kWhite + "@a@" + kReset, 4},
      {"no colour: plain copy", "x^y^z", 15, 2, 3, false, true, true, false,
       kEsc + "[2;3fxyz" + kReset, 6},
      {"no ANSI: plain copy only", "x^y^z", 15, 2, 3, false, true, false, true, "xyz", 6},
      {"centred 10 characters", "0123456789", 15, 1, 0, true, true, true, true,
       kEsc + "[1;35f" + kWhite + "0123456789" + kReset, 45},
      {"centred 79 characters", std::string(79, 'x'), 15, 1, 0, true, true, false, true,
       std::string(79, 'x'), 80},
      {"81 characters not centred", std::string(81, 'x'), 15, 1, 7, true, true, false, true,
       std::string(81, 'x'), 80},
      {"centred 80 characters", std::string(80, 'x'), 15, 1, 9, true, true, true, true,
       kEsc + "[1;1f" + kWhite + std::string(80, 'x') + kReset, 80},
      {"row 24 clamped to 23", "a", 15, 24, 1, false, true, true, true,
       kEsc + "[23;1f" + kWhite + "a" + kReset, 2},
      {"row 25 clamped to 23", "a", 15, 25, 1, false, true, true, true,
       kEsc + "[23;1f" + kWhite + "a" + kReset, 2},
      {"fore out of range is bright white", "a", 99, 1, 1, false, true, true, true,
       kEsc + "[1;1f" + kWhite + "a" + kReset, 2},
  };
  // Each case gets its own fixture, so no cursor or colour state leaks from one case to the next.
  for (const DisplayCase& c : cases) {
    DoorFixture f;
    f.door.callerTerminal.TakeAnsi(c.ansiOn, FactSource::kProbe);
    f.door.caller.colorOn = c.colorOn;
    Display(f.door, c.text,
            {.fore = Color{c.fore},
             .row = c.row,
             .col = c.col,
             .center = c.center,
             .markup = c.markup});
    EXPECT_EQ(f.link.sent, c.expected) << c.name;
    // The column follows the plain copy, not the bytes shown. In "a*{b" four bytes are sent, but
    // the plain copy is "ab", so the column is 1 + 2 = 3. Centring 10 characters starts at (80 -
    // 10) / 2 = 35 and ends at 45. Text of 80 or 81 characters stops the column at 80.
    EXPECT_EQ(f.door.caller.cursorCol, c.columnAfter) << c.name;
  }
}

TEST(Display, PlainCopyLosesModifiersAndMarkers) {
  const struct {
    const char* text;
    const char* plain;
  } cases[] = {
      {"Press (%}ENTER}) to Continue", "Press (ENTER) to Continue"},
      {"a*{b", "ab"},                // modifier before a lone marker: both lost
      {"%@word@ more @", "word more "},  // the lone "@" goes with the span's deletions
      {"50% off {now{", "50% off now"},  // a "%" not before a marker stays
      {"no markers", "no markers"},
  };
  for (const auto& c : cases) {
    // The last two flags stay on here, so the plain copy is what gets compared.
    EXPECT_EQ(ApplyMarkup(c.text, White, Black, false, true, true).plain, c.plain) << c.text;
  }
}

// With the whole-text blink flag, bright red 12 gets its bold prefix before 5;31;40, while dark
// red 4 gets the blink sequence alone.
TEST(Display, WholeTextBlinkDoublesABrightPrefix) {
  EXPECT_EQ(ApplyMarkup("x", LightRed, Black, true, false, true).coloured,
            kLightRed + kEsc + "[5;31;40mx");
  EXPECT_EQ(ApplyMarkup("x", Red, Black, true, false, true).coloured, kEsc + "[5;31;40mx");
}

// A colour's blinking form sets 16, its dark form is 8 below, and a clear screen's background
// loses brightness and blink (32 and above become black).
TEST(Color, BlinkDarkAndClearScreenForms) {
  // Blinking sets 16, so 12 becomes 28, and applying it twice to 15 still gives 31.
  EXPECT_EQ(LightRed.Blinking().number, 28);
  EXPECT_EQ(White.Blinking().Blinking().number, 31);
  EXPECT_EQ(LightRed.Dark(), Red);
  const struct {
    int back, cleared;
  } cases[] = {{0, 0}, {7, 7}, {9, 1}, {15, 7}, {20, 4}, {31, 7}, {32, 0}, {-3, -3}};
  // 9 loses brightness to 1, 20 loses blink to 4, 31 drops to 7, 32 and above become 0, and -3 is
  // passed through unchanged.
  for (const auto& c : cases)
    EXPECT_EQ(Color(c.back).ClearScreenBack().number, c.cleared) << c.back;
}

TEST(Display, ConvertsCaseOfAsciiLettersOnly) {
  const struct {
    int caseMode;
    const char* shown;
  } cases[] = {{1, "ABC \x84 1"}, {-1, "abc \x84 1"}, {0, "aBc \x84 1"}, {2, "aBc \x84 1"}};
  // Mode 1 upper-cases, -1 lower-cases, and 0 and 2 leave the text alone; byte 0x84 and the digit
  // are never changed.
  for (const auto& c : cases) {
    DoorFixture f;
    // Without ANSI only the text is sent, so the expected bytes are exactly the converted string.
    f.door.callerTerminal.TakeAnsi(false, FactSource::kProbe);
    Display(f.door, "aBc \x84 1",
            {.row = 1, .col = 1, .letters = static_cast<LetterCase>(c.caseMode)});
    EXPECT_EQ(f.link.sent, c.shown) << c.caseMode;
  }
}

// No row or column is given, so the cursor's row 4 is kept, and its column 0 is raised to 1 before
// positioning.
TEST(Display, ZeroPositionsKeepTheCursorAndAZeroColumnBecomesOne) {
  DoorFixture f;
  f.door.caller.cursorRow = 4;
  f.door.caller.cursorCol = 0;
  Display(f.door, "a");
  EXPECT_EQ(f.link.sent, kEsc + "[4;1f" + kWhite + "a" + kReset);
  EXPECT_EQ(f.door.caller.cursorRow, 4);
  EXPECT_EQ(f.door.caller.cursorCol, 2);
}

// No escape is sent, but the local console still draws at row 6, column 20, and the tracked cursor
// ends at 6;23.
TEST(Display, WithoutAnsiThePositionStillMovesBothCursors) {
  DoorFixture f;
  f.door.callerTerminal.TakeAnsi(false, FactSource::kProbe);
  Display(f.door, "xyz", {.row = 6, .col = 20});
  EXPECT_EQ(f.link.sent, "xyz");
  EXPECT_EQ(f.door.console.RowText(6, 20, 22), "xyz");
  EXPECT_EQ(f.door.caller.cursorRow, 6);
  EXPECT_EQ(f.door.caller.cursorCol, 23);
}

TEST(Display, LocalScreenShowsDarkBlinkingTextLikeTheCaller) {
  // The caller's terminal starts every call from the reset that ended the one before, so a dark
  // colour made to blink stays dark; the local screen must not carry bold over from 15 on 0.
  DoorFixture f;
  Display(f.door, "a", {.row = 1, .col = 1});
  Display(f.door, "b", {.fore = Red, .blink = true, .row = 2, .col = 1});
  // Red made to blink is 4 + 16 = 20 on black; bold carried over from the first call would have
  // given 28.
  EXPECT_EQ(f.door.console.CellAt(2, 1).attribute, MakeAttribute(Red.Blinking(), Black));
}

// With a remote caller, exactly one bell is sent and it is the last byte; the local console never
// rings.
TEST(Display, BeepGoesToTheCallerOnlyAndNotInLocalMode) {
  DoorFixture remote;
  Display(remote.door, "", {.beep = true});
  EXPECT_EQ(remote.link.sent.back(), '\a');
  EXPECT_EQ(std::count(remote.link.sent.begin(), remote.link.sent.end(), '\a'), 1);
  EXPECT_EQ(remote.door.console.BellCount(), 0);

  DoorFixture local;
  // In local mode nothing at all goes to the link, not even the bell.
  local.door.caller.localMode = true;
  Display(local.door, "", {.beep = true});
  EXPECT_TRUE(local.link.sent.empty());
  EXPECT_EQ(local.door.console.BellCount(), 0);
}

TEST(Display, LocalScreenShowsTheSameColours) {
  DoorFixture f;
  // The ^ span switches the foreground to light red but keeps the given blue background.
  Display(f.door, "a^b^", {.fore = Yellow, .back = Blue, .row = 3, .col = 5, .markup = true});
  EXPECT_EQ(f.door.console.CellAt(3, 5).character, 'a');
  EXPECT_EQ(f.door.console.CellAt(3, 5).attribute, MakeAttribute(Yellow, Blue));
  EXPECT_EQ(f.door.console.CellAt(3, 6).character, 'b');
  EXPECT_EQ(f.door.console.CellAt(3, 6).attribute, MakeAttribute(LightRed, Blue));
}

TEST(NewLines, StaysInTheTextWindowWithAnExtraLineAtTheBottom) {
  DoorFixture f;
  // From row 22, the first line end reaches row 23; each of the other two then sends two line
  // ends, 1 + 2 + 2 = 5.
  f.door.caller.cursorRow = 22;
  NewLines(f.door, 3);
  EXPECT_EQ(f.door.caller.cursorRow, 23);
  EXPECT_EQ(f.door.caller.cursorCol, 1);
  // One line to reach 23, then two that hit the bottom, each with one more line end.
  EXPECT_EQ(f.link.sent, "\r\n\r\n\r\n\r\n\r\n");
}

TEST(NewLines, ACountBelowOneDoesNothing) {
  // Both zero and a negative count leave the link and the cursor untouched.
  for (int count : {0, -2}) {
    DoorFixture f;
    f.door.caller.cursorRow = 7;
    f.door.caller.cursorCol = 12;
    NewLines(f.door, count);
    EXPECT_TRUE(f.link.sent.empty()) << count;
    EXPECT_EQ(f.door.caller.cursorRow, 7) << count;
    EXPECT_EQ(f.door.caller.cursorCol, 12) << count;
  }
}

TEST(ColorCodes, TranslatesPcColoursToAnsi) {
  // The PC and ANSI colour orders differ: PC blue 1 becomes 44 and the red in 12 becomes 31. With
  // the flag false, or with foreground 16 and background 9, the result is 1;37;40.
  EXPECT_EQ(ColorCodes(LightRed, Blue, true).Joined(), kEsc + "[1;31;44m");
  EXPECT_EQ(ColorCodes(LightRed, Blue, false).Joined(), kEsc + "[1;37;40m");
  EXPECT_EQ(ColorCodes(Color(16), Color(9), true).Joined(), kEsc + "[1;37;40m");
  EXPECT_EQ(ColorCodes(Brown, Brown, true).Joined(), kEsc + "[0;33;43m");
}

TEST(ClearScreen, ReducesTheBackgroundIntoZeroToSeven) {
  const struct {
    int back;
    const char* digit;  // of the background part sent
  } cases[] = {{0, "0"},  {5, "5"},  {8, "0"},  {15, "7"}, {16, "0"},
               {20, "1"}, {27, "6"}, {31, "7"}, {32, "0"}, {-1, "0"}};
  for (const auto& c : cases) {
    DoorFixture f;
    ClearScreen(f.door, Color(c.back));
    EXPECT_EQ(f.link.sent, kEsc + "[1;37;4" + c.digit + "m" + kEsc + "[2J" + kEsc + "[H") << c.back;
    EXPECT_EQ(f.door.caller.cursorRow, 1);
    EXPECT_EQ(f.door.caller.cursorCol, 1);
  }
}

TEST(ClearScreen, ReducesTheBackgroundAndClearsBothScreens) {
  DoorFixture f;
  ClearScreen(f.door, LightRed);
  EXPECT_EQ(f.link.sent, kEsc + "[1;37;41m" + kEsc + "[2J" + kEsc + "[H");

  DoorFixture plain;
  // Without ANSI a clear is a form feed. The console's text rows are blanked, while row 25 keeps
  // its status text at columns 60 to 68.
  plain.door.callerTerminal.TakeAnsi(false, FactSource::kProbe);
  plain.door.console.Write("junk");
  ClearScreen(plain.door, Black);
  EXPECT_EQ(plain.link.sent, "\f");
  EXPECT_EQ(plain.door.console.RowText(1, 1, 4), "    ");
  EXPECT_EQ(plain.door.console.RowText(25, 60, 68), "HOME=Help");
}

}  // namespace
}  // namespace quill
