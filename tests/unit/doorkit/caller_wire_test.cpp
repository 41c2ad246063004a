// The lean wire: at every moment the caller must see the screen, a terminal fed only the lean
// bytes shows what a terminal fed the door's own bytes shows, in fewer bytes.
#include "doorkit/caller_wire.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "door_fixture.h"
#include "doorkit/color_codes.h"
#include "doorkit/display.h"
#include "doorkit/session_clock.h"
#include "platform/console_model.h"
#include "platform/screen_patch.h"

namespace quill {
namespace {

// What a caller sees of a cell: its character, background and blink, and its foreground unless
// the character is a blank (a blank shows no foreground); the terminal's own colours apart from
// grey on black.
bool SeenAlike(Cell a, Cell b) {
  if (a.character == ' ')
    return b.character == ' ' && (a.attribute & 0xF0) == (b.attribute & 0xF0) &&
           (a.defaults & kDefaultBack) == (b.defaults & kDefaultBack);
  return a == b;
}

constexpr int kRows = 24;

// A caller's terminal of 24 rows whose own colours are not grey on black.
ConsoleModel Terminal() {
  ConsoleModel terminal;
  terminal.SetWindow(1, kRows);
  terminal.KeepDefaultColours();
  terminal.ClearAll();
  return terminal;
}

// Both terminals show the same: every cell as a caller sees it, the cursor, its visibility.
::testing::AssertionResult SameScreens(const ConsoleModel& exact, const ConsoleModel& lean) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell a = exact.CellAt(row, column);
      const Cell b = lean.CellAt(row, column);
      if (!SeenAlike(a, b))
        return ::testing::AssertionFailure()
               << "row " << row << " column " << column << ": " << int(a.character) << "/"
               << int(a.attribute) << "/" << int(a.defaults) << " against " << int(b.character)
               << "/" << int(b.attribute) << "/" << int(b.defaults);
    }
  }
  if (exact.CursorRow() != lean.CursorRow() || exact.CursorColumn() != lean.CursorColumn())
    return ::testing::AssertionFailure()
           << "cursor " << exact.CursorRow() << "," << exact.CursorColumn() << " against "
           << lean.CursorRow() << "," << lean.CursorColumn();
  if (exact.CursorVisible() != lean.CursorVisible())
    return ::testing::AssertionFailure() << "cursor visibility";
  return ::testing::AssertionSuccess();
}

// The caller's terminal as the probe found it: ANSI, `rows` rows.
CallerTerminal ProbedTerminal(bool ansi = true, int rows = kRows) {
  CallerTerminal terminal;
  terminal.TakeAnsi(ansi, FactSource::kProbe);
  terminal.SizeChanged(80, rows, FactSource::kProbe);
  return terminal;
}

// What a board that translates a door's line ends passes on: every line feed as CR LF.
std::string LineFeedsAsCrLf(const std::string& bytes) {
  std::string out;
  for (const char ch : bytes) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  return out;
}

// The door's bytes in pieces, the caller made to see the screen after each "|" piece. The lean
// bytes reach two terminals: one directly, one through a board that turns LF into CR LF.
struct Session {
  CallerTerminal terminal = ProbedTerminal();
  CallerWire wire;
  ConsoleModel exact = Terminal();
  ConsoleModel lean = Terminal();
  ConsoleModel translated = Terminal();
  size_t exactBytes = 0;
  size_t leanBytes = 0;

  Session() { wire.Start(true, terminal); }
  void Write(const std::string& bytes) {
    exact.Write(bytes);
    exactBytes += bytes.size();
    const std::string now = wire.Take(bytes);
    lean.Write(now);
    translated.Write(LineFeedsAsCrLf(now));
    leanBytes += now.size();
  }
  std::string Present() {
    const std::string difference = wire.Flush();
    lean.Write(difference);
    translated.Write(LineFeedsAsCrLf(difference));
    leanBytes += difference.size();
    return difference;
  }
};

TEST(LeanWire, EachMomentTheCallerSeesWhatTheDoorsBytesShow) {
  const struct {
    const char* what;
    std::vector<std::string> pieces;  // the caller sees the screen after each
  } cases[] = {
      {"a message replaced before it was seen",
       {"\x1b[0;1;37;40m\x1b[2J\x1b[H",
        "\x1b[22;1fHello\x1b[22;1f\x1b[0;30;40m\x1b[K\x1b[22;1f\x1b[1;33mThere it is"}},
      {"a line written to column 80 and the next character",
       {"\x1b[2J\x1b[H\x1b[5;70f0123456789", "X", "\x1b[0;31mY\r\nZ"}},
      {"text that scrolls the screen",
       {"\x1b[2J\x1b[H", "\x1b[20;1fone\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\n"}},
      {"colours, blink and backgrounds",
       {"\x1b[2J\x1b[H", "\x1b[0;1;5;31;44mA\x1b[0;34;47m  B\x1b[0m\x1b[3;3H\x1b[0;32;41m   "}},
      {"a line cleared in colour, then in black",
       {"\x1b[2J\x1b[H\x1b[4;1H\x1b[0;1;36mxxxxxxxxxxxxxxxxxxxxxxxxxx",
        "\x1b[4;1H\x1b[0;37;44m\x1b[K", "\x1b[4;10H\x1b[0;37;40m\x1b[K"}},
      {"the cursor hidden and shown, a bell",
       {"\x1b[2J\x1b[H\x1b[?25l", "ab\a", "\x1b[?25h\x1b[10;10H"}},
      {"an echo and a backspace", {"\x1b[2J\x1b[H\x1b[23;1fName: ", "J", "o", "\b \b", "e\r\n"}},
  };
  for (const auto& c : cases) {
    Session session;
    for (const std::string& piece : c.pieces) {
      session.Write(piece);
      session.Present();
      EXPECT_TRUE(SameScreens(session.exact, session.lean)) << c.what << " after " << piece;
      EXPECT_TRUE(SameScreens(session.exact, session.translated))
          << c.what << " after " << piece << ", line feeds as CR LF";
    }
  }
}

TEST(LeanWire, WhatTheBoardLeftStaysUntilWrittenOverAndWithoutAnsiBytesGoAsWritten) {
  Session session;
  for (ConsoleModel* terminal : {&session.exact, &session.lean})
    terminal->Write("\x1b[20;1H\x1b[0;32mThe board's menu\x1b[24;1HPress a key: ");
  session.Write("\x1b[1;1H\x1b[0;1;33mWelcome to the door");
  session.Present();
  EXPECT_TRUE(SameScreens(session.exact, session.lean));
  EXPECT_EQ(session.lean.RowText(20).substr(0, 16), "The board's menu");
  session.Write("\x1b[20;1H\x1b[0m\x1b[K\x1b[24;5Hxyz");
  session.Present();
  EXPECT_TRUE(SameScreens(session.exact, session.lean));
  // Reprinting may not clear what the board left where the door never wrote.
  session.wire.ForgetCallerScreen();
  session.Present();
  EXPECT_TRUE(SameScreens(session.exact, session.lean));

  CallerTerminal terminal = ProbedTerminal(/*ansi=*/false);
  CallerWire wire;
  wire.Start(true, terminal);
  EXPECT_EQ(wire.Take("plain text\f"), "plain text\f");
  EXPECT_EQ(wire.Flush(), "");
  // A screen taller than the model is lean too: the game's screens show in its top rows.
  terminal.TakeAnsi(true, FactSource::kProbe);
  terminal.SizeChanged(80, 50, FactSource::kTelnet);
  EXPECT_EQ(wire.Take("\x1b[2J\x1b[Htall"), "");
  ConsoleModel tallScreen;  // its top 25 rows
  tallScreen.SetWindow(1, kScreenRows);
  tallScreen.Write(wire.Flush());
  EXPECT_EQ(tallScreen.RowText(1).substr(0, 4), "tall");
  EXPECT_EQ(tallScreen.CursorRow(), 1);
  EXPECT_EQ(tallScreen.CursorColumn(), 5);

  CallerTerminal ansi = ProbedTerminal();
  CallerWire exact;
  exact.Start(false, ansi);
  EXPECT_EQ(exact.Take("\x1b[2J\x1b[Hx"), "\x1b[2J\x1b[Hx");
  EXPECT_EQ(exact.Take("y"), "y");
  EXPECT_EQ(exact.Flush(), "");
}

TEST(LeanWire, AfterTheTerminalSaysItsSizeChangedTheWholeScreenIsSentAgain) {
  Session session;
  session.Write("\x1b[0;37;40m\x1b[2J\x1b[H\x1b[3;5fKept on the screen");
  session.Present();
  EXPECT_EQ(session.Present(), "");
  session.terminal.SizeChanged(80, kRows - 1, FactSource::kTelnet);
  EXPECT_NE(session.Present().find("Kept on the screen"), std::string::npos);
  // The same size again is no change.
  session.terminal.SizeChanged(80, kRows - 1, FactSource::kPseudoTerminal);
  EXPECT_EQ(session.Present(), "");
}

// A notice laid over the screen (the caller's window too small for the game) stays while the
// door draws elsewhere, in its own colours, and the game's row comes back when the whole screen
// is sent again.
TEST(LeanWire, ANoticeOverTheScreenStaysUntilTheWholeScreenIsSentAgain) {
  Session session;
  session.Write("\x1b[0;37;40m\x1b[2J\x1b[H\x1b[24;1HThe game's last row");
  session.Present();
  session.Write("\x1b[1;1H\x1b[0;1;33mAB");
  session.Present();  // the caller's terminal is left in the door's colour
  session.lean.Write("\x1b[s\x1b[24;1H\x1b[0;1;37;41mToo small\x1b[0m\x1b[u");
  session.wire.Overlaid();
  session.Write("CD");
  session.Present();
  EXPECT_EQ(session.lean.RowText(24).substr(0, 9), "Too small");
  EXPECT_EQ(session.lean.CellAt(1, 4), session.exact.CellAt(1, 4)) << "D in the door's colour";
  session.wire.ForgetCallerScreen();
  session.Present();
  EXPECT_TRUE(SameScreens(session.exact, session.lean));
}

// The door's probe goes to the caller's terminal as it is: what it drew and where it left the
// cursor are the terminal's own (a UTF-8 terminal draws nothing for the test character, a code
// page 437 one three glyphs; a move to 999;999 stops at the terminal's own corner) and are left
// so, as on the exact line: before the door's first screen nothing at all is sent for them.
TEST(LeanWire, AQuestionsDrawingAndCursorAreLeftAsTheTerminalMadeThem) {
  const std::string probe = "\r\xEF\xBB\xBF\x1b[6n\x1b[999;999H\x1b[6n";
  for (const bool doorDrewFirst : {false, true}) {
    Session session;
    if (doorDrewFirst) {
      session.Write("\x1b[0;37;40m\x1b[2J\x1b[HOn the screen");
      session.Present();
    }
    session.wire.TerminalAsked(probe);
    for (ConsoleModel* terminal : {&session.exact, &session.lean}) terminal->Write(probe);
    const std::string afterQuestion = session.Present();
    // (Over a screen the door drew, that screen is sent again and the cursor put where the
    // door had it; this model of a terminal stops a move to 999;999 below its 24 rows.)
    if (!doorDrewFirst) {
      EXPECT_EQ(afterQuestion, "");
      EXPECT_TRUE(SameScreens(session.exact, session.lean));
    }
    EXPECT_EQ(session.lean.RowText(1).substr(0, 3), "\xEF\xBB\xBF");
    // The door's next screen is sent whole, over what the question drew.
    session.Write("\x1b[0;37;40m\x1b[2J\x1b[1;1HNext screen");
    EXPECT_NE(session.Present().find("Next screen"), std::string::npos);
    EXPECT_TRUE(SameScreens(session.exact, session.lean));
    EXPECT_EQ(session.lean.RowText(1).substr(0, 11), "Next screen");
  }
}

// Before the door has cleared the screen, its lines may scroll cells it never wrote (what the
// board left, or nothing known at all): the caller's screen scrolls with them, under the door's
// own text sent before and after.
TEST(LeanWire, LinesThatScrollTextTheDoorNeverWroteScrollTheCallersScreen) {
  for (const bool boardText : {false, true}) {
    Session session;
    if (boardText) {
      for (ConsoleModel* terminal : {&session.exact, &session.lean})
        terminal->Write("\x1b[1;1HThe board's first line\r\nand its second\x1b[20;1HA menu");
    }
    session.Write("\x1b[5;1HWelcome");
    session.Present();
    EXPECT_TRUE(SameScreens(session.exact, session.lean)) << boardText;
    session.Write("\x1b[22;1fone\r\ntwo\r\nthree\r\nfour\r\nfive");
    session.Present();
    EXPECT_TRUE(SameScreens(session.exact, session.lean)) << boardText;
    session.Write("\r\nsix\x1b[3;1Hplaced");
    session.Present();
    EXPECT_TRUE(SameScreens(session.exact, session.lean)) << boardText;
  }
}

// The model's cursor may stand below a shorter caller's screen: the caller's cursor waits on his
// last row, and no cell of that row is written for the model's pending wrap down there.
TEST(LeanWire, AWrapPendingBelowTheCallersLastRowLeavesHisLastRowAlone) {
  Session session;
  for (ConsoleModel* terminal : {&session.exact, &session.lean})
    terminal->Write("\x1b[24;70HThe board's");
  session.Write("\x1b[1;1Htop\x1b[25;80Hx");
  session.Present();
  EXPECT_EQ(session.lean.RowText(kRows, 70, 80), "The board's");
  EXPECT_EQ(session.lean.CursorRow(), kRows);
  EXPECT_EQ(session.lean.CursorColumn(), 80);
}

TEST(LeanWire, AMoveSendsOnlyTheCellsThatChangeAndAForgottenScreenIsSentWhole) {
  Session session;
  session.Write("\x1b[0;37;40m\x1b[2J\x1b[H");
  for (int row = 1; row <= 21; ++row)
    session.Write("\x1b[" + std::to_string(row) + ";1f\x1b[0;1;33;40m" + std::string(55, '#'));
  session.Write("\x1b[10;20f\x1b[0;1;37;40m\x02");
  session.Present();
  ASSERT_TRUE(SameScreens(session.exact, session.lean));

  // The detective steps right: the old square is restored, the new one drawn, the prompt moved.
  const std::string step =
      "\x1b[10;20f\x1b[0;1;33;40m#\x1b[10;21f\x1b[0;1;37;40m\x02\x1b[22;1f\x1b[0;1;37;40m" +
      std::string(77, ' ') + "\x1b[22;1fSelection: ";
  session.Write(step);
  const std::string difference = session.Present();
  EXPECT_TRUE(SameScreens(session.exact, session.lean));
  EXPECT_LT(difference.size(), 40u) << difference;

  session.wire.ForgetCallerScreen();
  session.lean.Write("\x1b[5;5Hline noise");
  session.Write("\x1b[22;12f");
  const std::string whole = session.Present();
  EXPECT_NE(whole.find("\x1b[2J\x1b[H"), std::string::npos);
  EXPECT_TRUE(SameScreens(session.exact, session.lean));
}

// Random door output of the kinds the game writes (placed text in colour, line ends that may
// scroll, cleared lines and screens, backspaces, column 80), the caller made to see the screen
// at random moments: both terminals agree every time.
TEST(LeanWire, RandomDoorOutputShowsTheSameAtEveryMoment) {
  std::mt19937 random(24);
  for (int round = 0; round < 30; ++round) {
    Session session;
    session.Write("\x1b[0;1;37;40m\x1b[2J\x1b[H");
    for (int step = 0; step < 60; ++step) {
      std::string bytes;
      const int kind = static_cast<int>(random() % 8);
      const int row = 1 + static_cast<int>(random() % kRows);
      const int column = 1 + static_cast<int>(random() % 80);
      // Now and then the terminal's own colours (ESC[0m), alone or under a foreground.
      const std::string colour =
          random() % 6 == 0   ? std::string(random() % 2 ? "\x1b[0m" : "\x1b[0;1;36m")
                              : "\x1b[" + std::string(random() % 2 ? "0;" : "1;") +
                                    (random() % 5 == 0 ? "5;" : "") + "3" +
                                    std::to_string(random() % 8) + ";4" +
                                    std::to_string(random() % 3 == 0 ? random() % 8 : 0) + "m";
      switch (kind) {
        case 0:
        case 1:
        case 2:
          bytes = "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "f" + colour +
                  std::string(random() % 30, static_cast<char>('a' + random() % 26));
          break;
        case 3:
          bytes = colour + "text\r\n";
          break;
        case 4:
          bytes = "\x1b[" + std::to_string(row) + ";1f" + colour + "\x1b[K";
          break;
        case 5:
          bytes = "\b \bq\a";
          break;
        case 6:
          bytes =
              random() % 6 == 0 ? colour + "\x1b[2J\x1b[H" : "\x1b[" + std::to_string(row) + ";75f";
          break;
        default:
          bytes = std::string(1 + random() % 12, static_cast<char>(0xb0 + random() % 40));
      }
      session.Write(bytes);
      if (random() % 3 == 0) {
        session.Present();
        ASSERT_TRUE(SameScreens(session.exact, session.lean))
            << "round " << round << " step " << step;
        ASSERT_TRUE(SameScreens(session.exact, session.translated))
            << "round " << round << " step " << step << ", line feeds as CR LF";
      }
    }
    session.Present();
    ASSERT_TRUE(SameScreens(session.exact, session.lean)) << "round " << round;
    ASSERT_TRUE(SameScreens(session.exact, session.translated)) << "round " << round;
  }
}

// Through the door: what the game draws reaches the line at the wait, a notice overwritten in the
// same burst never does, and a reprint sends the screen whole.
TEST(LeanWire, TheDoorSendsAtItsWaitsOnlyWhatTheCallerMustSee) {
  DoorFixture f;
  f.door.wire.Start(true, f.door.callerTerminal);
  ClearScreen(f.door, Black);
  Display(f.door, "A notice soon replaced", {.row = 22, .col = 1});
  Display(f.door, std::string(79, ' '), {.row = 22, .col = 1});
  Display(f.door, "Selection: ", {.row = 23, .col = 1});
  EXPECT_EQ(f.link.sent, "");
  Delay(f.door, 1);
  EXPECT_NE(f.link.sent.find("Selection:"), std::string::npos) << f.link.sent;
  EXPECT_EQ(f.link.sent.find("notice"), std::string::npos) << f.link.sent;
  ConsoleModel terminal = Terminal();
  terminal.Write(f.link.sent);
  EXPECT_EQ(terminal.RowText(23).substr(0, 10), "Selection:");
  EXPECT_EQ(terminal.CursorColumn(), 12);

  f.link.sent.clear();
  Delay(f.door, 1);
  EXPECT_EQ(f.link.sent, "");
  RedrawCaller(f.door);
  Delay(f.door, 1);
  EXPECT_NE(f.link.sent.find("\x1b[2J\x1b[H"), std::string::npos);
  EXPECT_NE(f.link.sent.find("Selection:"), std::string::npos);
}

}  // namespace
}  // namespace quill
