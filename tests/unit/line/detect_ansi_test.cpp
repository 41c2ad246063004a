// Asking the caller's terminal for ANSI, and the screen save of chat and shell.
#include "doorkit/detect_ansi.h"

#include <gtest/gtest.h>

#include "doorkit/input.h"
#include "doorkit/screen_save.h"
#include "line_fixture.h"

namespace quill {
namespace {

// ansiOn uses 0 for off and -1 for on. The fake link answers the cursor position request "\x1b[6n"
// with a report. DetectAnsi sends the request once, turns ANSI on and returns within 2 seconds of
// fake clock time. It also consumes the report, so no key is left to read.
TEST(DetectAnsi, AnAnsweringTerminalHasAnsiAndItsAnswerIsNoKey) {
  LineFixture f;
  f.door.caller.ansiOn = 0;
  f.link.AnswerProbeWith("\x1b[24;80R");
  const std::int64_t begin = f.clock.MonotonicMillis();
  DetectAnsi(f.door);
  EXPECT_EQ(f.door.caller.ansiOn, -1);
  EXPECT_EQ(f.SentCount("\x1b[6n"), 1);
  EXPECT_LT(f.clock.MonotonicMillis() - begin, 2000);  // ends as soon as the answer is in
  EXPECT_EQ(ReadCallerCharacter(f.door), -1);
}

// When no report comes back, the request is sent twice and ansiOn stays at whatever was given,
// whether 0 or -1.
TEST(DetectAnsi, ASilentTerminalKeepsTheDropFilesSetting) {
  for (int given : {0, -1}) {
    LineFixture f;
    f.door.caller.ansiOn = static_cast<std::int16_t>(given);
    DetectAnsi(f.door);
    EXPECT_EQ(f.door.caller.ansiOn, given);
    EXPECT_EQ(f.SentCount("\x1b[6n"), 2);
  }
}

// Keys typed before the probe are thrown away through the link's discard, so no leftover text can
// be taken for the answer.
TEST(DetectAnsi, KeysTypedBeforeTheProbeAreDropped) {
  LineFixture f;
  f.link.Type("early");
  f.link.AnswerProbeWith("\x1b[1;1R");
  DetectAnsi(f.door);
  EXPECT_EQ(f.link.Unread(), 0u);
  EXPECT_GE(f.link.discards, 1);
}

// In local mode, ANSI is turned on without sending anything to the link.
TEST(DetectAnsi, ALocalSessionAlwaysHasAnsi) {
  LineFixture f;
  f.door.caller.localMode = 1;
  f.door.caller.ansiOn = 0;
  DetectAnsi(f.door);
  EXPECT_EQ(f.door.caller.ansiOn, -1);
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
      // A saved entry holds the character in its low byte and the attribute in its high byte,
      // indexed as (row - 1) * 80 + (column - 1) over rows 1 to 23.
      const std::uint16_t expected = saved[(row - 1) * 80 + (column - 1)];
      EXPECT_EQ(cell.character, expected & 0xFF) << row << "," << column;
      EXPECT_EQ(cell.attribute, expected >> 8) << row << "," << column;
    }
  }
  // The caller's screen is rebuilt from what was sent. Markup characters must arrive as literal
  // text, and the blink bit 0x80 must survive.
  const ConsoleModel caller = f.CallerScreen();
  EXPECT_EQ(caller.RowText(2, 1, static_cast<int>(marked.size())), marked);
  EXPECT_EQ(caller.RowText(23), console.RowText(23));
  EXPECT_EQ(caller.CellAt(4, 10).attribute, 0x8C);
}

// Forty cells that share attribute 0x1F must go out as one contiguous run of text.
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
