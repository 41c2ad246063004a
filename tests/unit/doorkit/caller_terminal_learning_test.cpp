// Learning the caller's terminal, and the screen save of chat and shell.
#include "doorkit/caller_terminal_learning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "doorkit/dropfiles/text_lines.h"
#include "doorkit/dropfiles/tribbs_sys.h"
#include "doorkit/input.h"
#include "doorkit/screen_save.h"
#include "line_fixture.h"

namespace quill {
namespace {

// A terminal on the other end of the fake link: it shows what the door sends on an 80 x 25
// screen, each byte one glyph (code page 437) or, for a UTF-8 terminal, the zero-width no-break
// space as nothing; and it answers every cursor-position request with where its cursor is.
struct ProbedTerminal {
  ProbedTerminal(LineFixture& f, bool utf8) {
    f.link.onSend = [&f, utf8, this](std::string_view bytes) {
      for (;;) {
        const size_t ask = bytes.find("\x1b[6n");
        std::string shown(bytes.substr(0, ask));
        if (utf8)
          for (size_t at; (at = shown.find("\xEF\xBB\xBF")) != std::string::npos;)
            shown.erase(at, 3);
        screen.Write(shown);
        if (ask == std::string_view::npos) return;
        f.link.Type("\x1b[" + std::to_string(screen.CursorRow()) + ";" +
                    std::to_string(screen.CursorColumn()) + "R");
        bytes.remove_prefix(ask + 4);
      }
    };
    screen.SetWindow(1, 25);
  }
  ConsoleModel screen;
};

// A remote caller of whose terminal the drop file said nothing.
void NothingSaid(LineFixture& f) {
  f.door.callerTerminal = CallerTerminal();
  f.door.caller.colorOn = false;
}

TEST(LearnCallerTerminal, AnAnsweringTerminalHasAnsiAndItsAnswerIsNoKey) {
  LineFixture f;
  NothingSaid(f);
  f.link.AnswerProbeWith("\x1b[24;80R");
  const std::int64_t begin = f.clock.MonotonicMillis();
  LearnCallerTerminal(f.door);
  EXPECT_TRUE(f.door.callerTerminal.Ansi());
  EXPECT_EQ(f.door.callerTerminal.AnsiSource(), FactSource::kProbe);
  EXPECT_GE(f.SentCount("\x1b[6n"), 1);
  // The first answer ends the ANSI wait at once; the follow-up requests get one answer too
  // many here and are given up on after two seconds.
  EXPECT_LE(f.clock.MonotonicMillis() - begin, 2100);
  EXPECT_EQ(ReadCallerCharacter(f.door), -1);
}

TEST(LearnCallerTerminal, TheProbeTellsTheCharacterSetAndTheSizeAndClearsWhatItDrew) {
  for (const bool utf8 : {false, true}) {
    LineFixture f;
    NothingSaid(f);
    ProbedTerminal terminal(f, utf8);
    const std::int64_t begin = f.clock.MonotonicMillis();
    LearnCallerTerminal(f.door);
    const CallerTerminal& t = f.door.callerTerminal;
    EXPECT_TRUE(t.Ansi());
    EXPECT_EQ(t.Charset(), utf8 ? CharacterSet::kUtf8 : CharacterSet::kCp437) << utf8;
    EXPECT_EQ(t.InputCharset(), t.Charset()) << utf8;
    EXPECT_EQ(t.CharsetSource(), FactSource::kProbe);
    EXPECT_EQ(t.Columns(), 80);
    EXPECT_EQ(t.Rows(), 25);
    EXPECT_EQ(t.SizeSource(), FactSource::kProbe);
    EXPECT_EQ(f.SentCount("\x1b[6n"), 3);
    EXPECT_LT(f.clock.MonotonicMillis() - begin, 500);  // every answer came at once
    // The three glyphs and the cursor in the corner are cleared before the first screen.
    EXPECT_EQ(f.link.sent.substr(f.link.sent.size() - 7), "\x1b[2J\x1b[H");
    EXPECT_EQ(terminal.screen.RowText(1), std::string(80, ' '));
    EXPECT_EQ(ReadCallerCharacter(f.door), -1);
    // The sysop sees the result on the status line.
    EXPECT_NE(f.door.console.RowText(24).find(utf8 ? "UTF8p 80x25p" : "437p 80x25p"),
              std::string::npos)
        << f.door.console.RowText(24);
  }
}

TEST(LearnCallerTerminal, OnlyWhatIsNotKnownIsAsked) {
  constexpr CharacterSet kUtf8 = CharacterSet::kUtf8;
  constexpr CharacterSet kCp437 = CharacterSet::kCp437;
  struct {
    const char* what;
    const char* charsetSetting;  // DOOR_CHARSET
    int boardColumns, boardRows;  // 0: the board said no size
    std::optional<LinkScreenSize> linkSize;
    bool charsetAsked;
    bool sizeAsked;
    CharacterSet charset;  // the probed terminal shows UTF-8
    FactSource sizeSource;
  } const cases[] = {
      {"nothing known", "", 0, 0, std::nullopt, true, true, kUtf8, FactSource::kProbe},
      {"auto is nothing known", "auto", 0, 0, std::nullopt, true, true, kUtf8, FactSource::kProbe},
      {"the sysop's cp437", "cp437", 0, 0, std::nullopt, false, true, kCp437, FactSource::kProbe},
      {"any other value is cp437 as before", "latin1", 0, 0, std::nullopt, false, true, kCp437,
       FactSource::kProbe},
      {"the sysop's UTF-8", "UTF-8", 0, 0, std::nullopt, false, true, kUtf8, FactSource::kProbe},
      {"the sysop's utf8", "utf8", 0, 0, std::nullopt, false, true, kUtf8, FactSource::kProbe},
      {"the board's size", "", 132, 43, std::nullopt, true, false, kUtf8, FactSource::kDropFile},
      {"the board's size before the pty's", "", 132, 43, LinkScreenSize{100, 30, false}, true, false,
       kUtf8, FactSource::kDropFile},
      {"the pty's size", "", 0, 0, LinkScreenSize{100, 30, false}, true, false, kUtf8,
       FactSource::kPseudoTerminal},
      {"the telnet client's size", "", 0, 0, LinkScreenSize{100, 30, true}, true, false, kUtf8,
       FactSource::kTelnet},
      // A relay (a door server, qconnect) may have taken 80 x 25 from a board's fixed pty.
      {"the board's 80 x 25", "", 80, 25, std::nullopt, true, true, kUtf8, FactSource::kProbe},
      {"the pty's 80 x 25", "", 0, 0, LinkScreenSize{80, 25, false}, true, true, kUtf8,
       FactSource::kProbe},
  };
  for (const auto& c : cases) {
    LineFixture f;
    NothingSaid(f);
    f.environment["DOOR_CHARSET"] = c.charsetSetting;
    if (c.boardColumns > 0)
      f.door.callerTerminal.SizeChanged(c.boardColumns, c.boardRows, FactSource::kDropFile);
    f.link.screenSize = c.linkSize;
    ProbedTerminal terminal(f, true);
    LearnCallerTerminal(f.door);
    EXPECT_EQ(f.SentCount("\xEF\xBB\xBF"), c.charsetAsked ? 1 : 0) << c.what;
    EXPECT_EQ(f.SentCount("\x1b[999;999H"), c.sizeAsked ? 1 : 0) << c.what;
    EXPECT_EQ(f.door.callerTerminal.Charset(), c.charset) << c.what;
    EXPECT_EQ(f.door.callerTerminal.CharsetSource(),
              c.charsetAsked ? FactSource::kProbe : FactSource::kSysop)
        << c.what;
    EXPECT_EQ(f.door.callerTerminal.SizeSource(), c.sizeSource) << c.what;
  }
}

TEST(LearnCallerTerminal, ACallerTheBoardVouchesForIsNeverRefusedAndWaitsThreeSecondsAndAHalf) {
  LineFixture f;
  NothingSaid(f);
  f.door.caller.colorOn = true;  // DOOR.SYS "GR"
  const std::int64_t begin = f.clock.MonotonicMillis();
  LearnCallerTerminal(f.door);
  EXPECT_TRUE(f.door.callerTerminal.Ansi());
  EXPECT_LE(f.clock.MonotonicMillis() - begin, 3500);
  EXPECT_EQ(f.SentCount("\x1b[6n"), 1);
  // A silent terminal is asked nothing more: it would show the requests as text.
  EXPECT_EQ(f.SentCount("\xEF\xBB\xBF"), 0);
  EXPECT_EQ(f.door.callerTerminal.AnsiSource(), FactSource::kDropFile);
  EXPECT_EQ(f.door.callerTerminal.Charset(), CharacterSet::kCp437);
  EXPECT_EQ(f.door.callerTerminal.CharsetSource(), FactSource::kDefault);
}

TEST(LearnCallerTerminal, AnUnvouchedSilentTerminalIsAskedTwiceForFourSeconds) {
  LineFixture f;
  NothingSaid(f);
  const std::int64_t begin = f.clock.MonotonicMillis();
  LearnCallerTerminal(f.door);
  EXPECT_FALSE(f.door.callerTerminal.Ansi());
  EXPECT_GE(f.clock.MonotonicMillis() - begin, 4000);
  EXPECT_EQ(f.SentCount("\x1b[6n"), 2);
}

TEST(CursorReportReader, TakesWholeReportsAmongOtherBytes) {
  struct {
    std::string bytes;
    std::vector<std::pair<int, int>> reports;
  } const cases[] = {
      {"\x1b[24;80R", {{24, 80}}},
      {"x\x1b[1;4Ry\x1b[43;132R", {{1, 4}, {43, 132}}},
      {"\x1b\x1b[2;3R", {{2, 3}}},
      {"\x1b[24R\x1b[;R\x1b[5;R", {}},  // no column, no row: no report
      {"\x1b[2;3\x1b[4;5R", {{4, 5}}},  // a report broken off by the next
      {"\x1b[999999;1R", {}},           // no screen position
  };
  for (const auto& c : cases) {
    CursorReportReader reader;
    std::vector<std::pair<int, int>> got;
    for (char ch : c.bytes)
      if (const auto report = reader.Take(static_cast<unsigned char>(ch)))
        got.emplace_back(report->row, report->column);
    EXPECT_EQ(got, c.reports) << c.bytes.substr(1);
    EXPECT_TRUE(reader.SawBracket());
  }
}

TEST(LearnCallerTerminal, ASilentTerminalKeepsTheDropFilesWordWhichTheDropFileGetsBack) {
  const struct {
    bool said;  // the drop file's ANSI flag (TRIBBS.SYS line 6)
    int asks;   // a caller the board vouches for is asked once
    const char* written;
  } cases[] = {{false, 2, "N"}, {true, 1, "Y"}};
  for (const auto& c : cases) {
    LineFixture f;
    NothingSaid(f);
    f.door.callerTerminal.TakeAnsi(c.said, FactSource::kDropFile);
    LearnCallerTerminal(f.door);
    EXPECT_EQ(f.door.callerTerminal.Ansi(), c.said);
    EXPECT_EQ(f.SentCount("\x1b[6n"), c.asks) << c.said;
    EXPECT_EQ(DropLines(FormatTriBbs(f.door.caller, f.door.callerTerminal))[6], c.written);
  }
  // A terminal that answers has ANSI, whatever the drop file said, and the file says so.
  LineFixture f;
  NothingSaid(f);
  f.door.callerTerminal.TakeAnsi(false, FactSource::kDropFile);
  f.link.AnswerProbeWith("\x1b[1;1R");
  LearnCallerTerminal(f.door);
  EXPECT_EQ(DropLines(FormatTriBbs(f.door.caller, f.door.callerTerminal))[6], "Y");
}

// A congested line: the terminal answers every request, but its answers arrive one byte every
// `paceMillis`, one after another. Whether the board vouched for ANSI or not, none of them is
// typed into the first questions (the instructions' Y/N, a name); the caller's keys are.
TEST(LearnCallerTerminal, AnswersDrippedSlowlyNeverReachAQuestion) {
  for (const std::int64_t pace : {300, 500}) {
    for (const bool vouched : {false, true}) {
      SCOPED_TRACE(testing::Message() << pace << " ms a byte, vouched " << vouched);
      LineFixture f;
      NothingSaid(f);
      f.door.caller.colorOn = vouched;
      std::int64_t lastArrival = f.clock.MonotonicMillis();
      f.link.onSend = [&](std::string_view bytes) {
        for (size_t at = bytes.find("\x1b[6n"); at != std::string_view::npos;
             at = bytes.find("\x1b[6n", at + 1)) {
          for (const char byte : std::string("\x1b[25;80R")) {
            lastArrival = std::max(lastArrival, f.clock.MonotonicMillis()) + pace;
            f.link.Type(std::string(1, byte), lastArrival - f.clock.MonotonicMillis());
          }
        }
      };
      LearnCallerTerminal(f.door);
      EXPECT_TRUE(f.door.callerTerminal.Ansi());
      // The caller answers the instructions question after the last answer's last byte.
      f.link.Type("N", lastArrival - f.clock.MonotonicMillis() + 100);
      EXPECT_EQ(GetInput(f.door, {.maxLength = 1, .autoEnter = true, .row = 22, .col = 54}), "N");
      f.link.Type("Ada\r", 100);
      EXPECT_EQ(GetInput(f.door, {.maxLength = 20, .row = 23, .col = 10}), "Ada");
    }
  }
}

// A relay that holds the line for three seconds before the caller's answers pass (Synchronet's
// rlogin gateway asking his telnet client about binary mode): a vouched caller's answer is
// still taken, and his UTF-8 terminal is found.
TEST(LearnCallerTerminal, AVouchedCallersAnswerHeldThreeSecondsIsTaken) {
  LineFixture f;
  NothingSaid(f);
  f.door.caller.colorOn = true;
  ProbedTerminal terminal(f, true);
  auto answer = f.link.onSend;
  bool first = true;
  f.link.onSend = [&](std::string_view bytes) {
    answer(bytes);
    if (std::exchange(first, false)) {
      // The first answer is held back: it arrives three seconds from now.
      std::string held;
      while (f.link.CharactersWaiting()) held += static_cast<char>(f.link.ReadCharacter());
      f.link.Type(held, 3000);
    }
  };
  LearnCallerTerminal(f.door);
  EXPECT_EQ(f.door.callerTerminal.AnsiSource(), FactSource::kProbe);
  EXPECT_EQ(f.door.callerTerminal.Charset(), CharacterSet::kUtf8);
  EXPECT_EQ(f.door.callerTerminal.CharsetSource(), FactSource::kProbe);
}

TEST(LearnCallerTerminal, KeysTypedBeforeTheProbeAreDropped) {
  LineFixture f;
  f.link.Type("early");
  f.link.AnswerProbeWith("\x1b[1;1R");
  LearnCallerTerminal(f.door);
  EXPECT_EQ(f.link.Unread(), 0u);
  EXPECT_GE(f.link.discards, 1);
}

TEST(LearnCallerTerminal, ALocalSessionIsTheSysopsConsoleWhateverTheBoardSaid) {
  LineFixture f;
  f.door.caller.localMode = true;
  f.door.callerTerminal.TakeAnsi(false, FactSource::kDropFile);
  f.door.callerTerminal.TakeCharset(CharacterSet::kUtf8, FactSource::kDropFile);
  f.environment["DOOR_CHARSET"] = "utf8";
  LearnCallerTerminal(f.door);
  EXPECT_TRUE(f.door.callerTerminal.Ansi());
  EXPECT_EQ(f.door.callerTerminal.AnsiSource(), FactSource::kLocal);
  EXPECT_EQ(f.door.callerTerminal.Charset(), CharacterSet::kCp437);
  EXPECT_EQ(f.door.callerTerminal.CharsetSource(), FactSource::kLocal);
  EXPECT_TRUE(f.link.sent.empty());
}

TEST(ScreenSave, RestoreRedrawsEveryCellForBothSides) {
  LineFixture f;
  ConsoleModel& console = f.door.console;
  // Colours, blinking cells, markup characters and a full row.
  const std::string marked = "@mark@ ^x^ |y| {z} ~w~ `v` *%";
  for (size_t i = 0; i < marked.size(); ++i)
    console.PutCell(2, static_cast<int>(i) + 1, static_cast<std::uint8_t>(marked[i]), 0x1E);
  console.PutCell(4, 10, 'B', 0x8C);  // blinking light red
  console.PutCell(4, 11, 'b', 0x8C);
  for (int column = 1; column <= 80; ++column)
    console.PutCell(23, column, static_cast<std::uint8_t>('0' + column % 10), 0x07);
  SavedScreen saved;
  SaveScreen(f.door, saved);

  RestoreScreen(f.door, saved);
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Cell cell = console.CellAt(row, column);
      const std::uint16_t expected = saved[(row - 1) * 80 + (column - 1)];
      EXPECT_EQ(cell.character, expected & 0xFF) << row << "," << column;
      EXPECT_EQ(cell.attribute, expected >> 8) << row << "," << column;
    }
  }
  const ConsoleModel caller = f.CallerScreen();
  EXPECT_EQ(caller.RowText(2, 1, static_cast<int>(marked.size())), marked);
  EXPECT_EQ(caller.RowText(23), console.RowText(23));
  EXPECT_EQ(caller.CellAt(4, 10).attribute, 0x8C);
}

TEST(ScreenSave, ARunOfEqualColoursGoesInOneCall) {
  LineFixture f;
  for (int column = 1; column <= 40; ++column) f.door.console.PutCell(1, column, 'a', 0x1F);
  SavedScreen saved;
  SaveScreen(f.door, saved);
  RestoreScreen(f.door, saved);
  EXPECT_NE(f.link.sent.find(std::string(40, 'a')), std::string::npos);
}

}  // namespace
}  // namespace quill
