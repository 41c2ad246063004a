// The local console model driven through its ANSI interpreter, as the door's screens drive it.
#include "platform/console_model.h"

#include <gtest/gtest.h>

#include <string>

#include "support/table_cases.h"

namespace quill {
namespace {

// A case holds its name, the bytes to write, and the cursor row and column expected afterwards.
struct CursorCase {
  const char* name;
  const char* bytes;
  int row;
  int column;
};

// An empty parameter counts as 1, as in "\x1b[;7H". Positions clamp to the 25 by 80 screen. A line
// feed keeps the column, so "ab" from column 10 ends at row 11, column 12. A cursor report request
// changes nothing in the model.
TEST(ConsoleModelTest, CursorSequencesMoveTheCursor) {
  // Each case starts at row 10, column 10 with the whole screen as the window.
  const CursorCase cases[] = {
      {"position", "\x1b[5;12H", 5, 12},
      {"position with f", "\x1b[7;3f", 7, 3},
      {"home", "\x1b[H", 1, 1},
      {"row only", "\x1b[12H", 12, 1},
      {"column only", "\x1b[;7H", 1, 7},
      {"clamped to the screen", "\x1b[99;99H", 25, 80},
      {"up", "\x1b[3A", 7, 10},
      {"up by one", "\x1b[A", 9, 10},
      {"up stops at the top", "\x1b[40A", 1, 10},
      {"down", "\x1b[2B", 12, 10},
      {"forward", "\x1b[5C", 10, 15},
      {"forward stops at column 80", "\x1b[100C", 10, 80},
      {"back", "\x1b[4D", 10, 6},
      {"back stops at column 1", "\x1b[20D", 10, 1},
      {"save and restore", "\x1b[s\x1b[1;1Hxyz\x1b[u", 10, 10},
      {"carriage return", "ab\r", 10, 1},
      {"line feed keeps the column", "ab\n", 11, 12},
      {"backspace moves back without erasing", "ab\b", 10, 11},
      {"text advances the cursor", "hello", 10, 15},
      {"unknown sequences are ignored", "\x1b[6n\x1b[20h", 10, 10},
  };
  for (const CursorCase& c : cases) {
    ConsoleModel model;
    model.MoveCursor(10, 10);
    model.Write(c.bytes);
    EXPECT_EQ(model.CursorRow(), c.row) << c.name;
    EXPECT_EQ(model.CursorColumn(), c.column) << c.name;
  }
}

// With the window set to rows 1 to 23, moving down 9 from row 20 stops at 23 and not at 25.
TEST(ConsoleModelTest, CursorDownStopsAtTheWindowBottom) {
  ConsoleModel model;
  model.SetWindow(1, 23);
  model.MoveCursor(20, 5);
  model.Write("\x1b[9B");
  EXPECT_EQ(model.CursorRow(), 23);
}

struct ColourCase {
  const char* bytes;
  std::uint8_t before;
  std::uint8_t after;
};

// The attribute keeps the foreground in bits 0 to 3, where 8 is bright, the background in bits 4
// to 6, and blink in bit 7. Starting from 0x07, "\x1b[5;33;44m" gives blink 0x80, blue background
// 0x10 and yellow (PC 6) foreground: 0x96. Reverse video on 0x1E swaps the colours but keeps
// bright in place, giving 0x69.
TEST(ConsoleModelTest, GraphicRenditionGivesPcAttributes) {
  // ANSI colour order (red 1, blue 4) against the PC's (blue 1, red 4).
  const ColourCase cases[] = {
      {"\x1b[0m", 0x9F, 0x07},         {"\x1b[m", 0x4E, 0x07},
      {"\x1b[1m", 0x07, 0x0F},         {"\x1b[5m", 0x07, 0x87},
      {"\x1b[7m", 0x07, 0x70},         {"\x1b[7m", 0x1E, 0x69},
      {"\x1b[30m", 0x07, 0x00},        {"\x1b[31m", 0x07, 0x04},
      {"\x1b[32m", 0x07, 0x02},        {"\x1b[33m", 0x07, 0x06},
      {"\x1b[34m", 0x07, 0x01},        {"\x1b[35m", 0x07, 0x05},
      {"\x1b[36m", 0x07, 0x03},        {"\x1b[37m", 0x00, 0x07},
      {"\x1b[40m", 0x77, 0x07},        {"\x1b[41m", 0x07, 0x47},
      {"\x1b[44m", 0x07, 0x17},        {"\x1b[46m", 0x07, 0x37},
      {"\x1b[47m", 0x07, 0x77},        {"\x1b[1;31m", 0x07, 0x0C},
      {"\x1b[32m", 0x0F, 0x0A},        {"\x1b[5;33;44m", 0x07, 0x96},
      {"\x1b[0;1;37;40m", 0x9C, 0x0F}, {"\x1b[1;5;31;47m", 0x07, 0xFC},
  };
  for (const ColourCase& c : cases) {
    ConsoleModel model;
    model.SetAttribute(c.before);
    model.Write(c.bytes);
    EXPECT_EQ(model.Attribute(), c.after) << EscapedBytes(c.bytes);
  }
}

TEST(ConsoleModelTest, TextTakesTheCurrentAttribute) {
  ConsoleModel model;
  model.Write("\x1b[1;33;41mA\x1b[0mB");
  EXPECT_EQ(model.CellAt(1, 1), (Cell{'A', 0x4E}));
  EXPECT_EQ(model.CellAt(1, 2), (Cell{'B', 0x07}));
}

// Mode 0 erases from the cursor to the end, including the cursor cell, so 'd' is cleared. Mode 1
// erases from the start through the cursor. Mode 2 erases the whole row or screen. K stays on the
// row, while J reaches row 6.
TEST(ConsoleModelTest, EraseSequencesClearInTheCurrentColour) {
  struct EraseCase {
    const char* bytes;
    const char* row5;  // row 5 afterwards, columns 1-10
    const char* row6;  // row 6, columns 1-10
  };
  // Rows 4-6 hold "abcdefghij"; the cursor is at row 5, column 4.
  const EraseCase cases[] = {
      {"\x1b[K", "abc       ", "abcdefghij"},  {"\x1b[0K", "abc       ", "abcdefghij"},
      {"\x1b[1K", "    efghij", "abcdefghij"}, {"\x1b[2K", "          ", "abcdefghij"},
      {"\x1b[J", "abc       ", "          "},  {"\x1b[1J", "    efghij", "abcdefghij"},
      {"\x1b[2J", "          ", "          "},
  };
  for (const EraseCase& c : cases) {
    ConsoleModel model;
    for (int row = 4; row <= 6; ++row) {
      model.MoveCursor(row, 1);
      model.Write("abcdefghij");
    }
    model.MoveCursor(5, 4);
    model.Write("\x1b[44m");
    model.Write(c.bytes);
    EXPECT_EQ(model.RowText(5, 1, 10), c.row5) << EscapedBytes(c.bytes);
    EXPECT_EQ(model.RowText(6, 1, 10), c.row6) << EscapedBytes(c.bytes);
  }
  ConsoleModel model;
  model.Write("\x1b[44mx\x1b[1;1H\x1b[K");
  // The blank cell takes background blue, 0x10, over the default foreground 7, giving 0x17.
  EXPECT_EQ(model.CellAt(1, 1), (Cell{' ', 0x17})) << "erased cells take the current colour";
}

// Inside a 1 to 23 window, a clear screen blanks only the window, so row 24 keeps its 'S'.
TEST(ConsoleModelTest, ClearScreenKeepsTheStatusRowsAndHomesTheCursor) {
  ConsoleModel model;
  model.PutCell(24, 1, 'S', 0x70);
  model.SetWindow(1, 23);
  model.MoveCursor(10, 10);
  model.Write("x\x1b[2J");
  EXPECT_EQ(model.CellAt(10, 10).character, ' ');
  EXPECT_EQ(model.CellAt(24, 1), (Cell{'S', 0x70}));
  EXPECT_EQ(model.CursorRow(), 1);
  EXPECT_EQ(model.CursorColumn(), 1);
  model.Write("y\f");
  EXPECT_EQ(model.CellAt(1, 1).character, ' ') << "form feed clears the window too";
}

// Rows 1 to 23 hold A to W. CR LF at row 23 scrolls the window up one, so B moves to row 1 and W
// to row 22, while rows 24 and 25 stay put.
TEST(ConsoleModelTest, TextScrollsInsideTheWindowOnly) {
  ConsoleModel model;
  model.PutCell(24, 5, 'S', 0x70);
  model.PutCell(25, 5, 'T', 0x70);
  model.SetWindow(1, 23);
  for (int row = 1; row <= 23; ++row) {
    model.MoveCursor(row, 1);
    model.Write(std::string(1, static_cast<char>('A' + row - 1)));
  }
  model.MoveCursor(23, 2);
  model.Write("\r\nnew");
  EXPECT_EQ(model.RowText(1, 1, 1), "B");
  EXPECT_EQ(model.RowText(22, 1, 1), "W");
  EXPECT_EQ(model.RowText(23, 1, 3), "new");
  EXPECT_EQ(model.CellAt(24, 5), (Cell{'S', 0x70}));
  EXPECT_EQ(model.CellAt(25, 5), (Cell{'T', 0x70}));
  EXPECT_EQ(model.CursorRow(), 23);
}

// Without a window set, the scroll region covers all 25 rows, so a line feed at row 25 pushes
// "top" off the screen.
TEST(ConsoleModelTest, WholeScreenScrollsWhenTheWindowIsAllRows) {
  ConsoleModel model;
  model.Write("top");
  model.MoveCursor(25, 1);
  model.Write("\n");
  EXPECT_EQ(model.RowText(1, 1, 3), "   ");
  EXPECT_EQ(model.CursorRow(), 25);
}

// A character in column 80 leaves the wrap pending until the next printable character. That is why
// 'C' lands at row 6, column 1, and why CR LF after a full row moves only to row 11.
TEST(ConsoleModelTest, TextWrapsAtColumn80) {
  ConsoleModel model;
  model.MoveCursor(5, 79);
  model.Write("ABC");
  EXPECT_EQ(model.CellAt(5, 79).character, 'A');
  EXPECT_EQ(model.CellAt(5, 80).character, 'B');
  EXPECT_EQ(model.CellAt(6, 1).character, 'C');
  EXPECT_EQ(model.CursorRow(), 6);
  EXPECT_EQ(model.CursorColumn(), 2);

  // A full row followed by CR LF gives no empty row in between.
  model.MoveCursor(10, 1);
  model.Write(std::string(80, 'x') + "\r\ny");
  EXPECT_EQ(model.CellAt(11, 1).character, 'y');
}

// Wrapping past row 23, column 80 scrolls the window, which carries 'a' up to row 22.
TEST(ConsoleModelTest, WrapAtTheWindowBottomScrolls) {
  ConsoleModel model;
  model.SetWindow(1, 23);
  model.MoveCursor(1, 1);
  model.Write("first");
  model.MoveCursor(23, 80);
  model.Write("ab");
  EXPECT_EQ(model.CellAt(22, 80).character, 'a');
  EXPECT_EQ(model.CellAt(23, 1).character, 'b');
  EXPECT_NE(model.RowText(1, 1, 5), "first");
}

// A bell only adds to BellCount: the cursor stays at column 2 and no cell changes.
TEST(ConsoleModelTest, BellsAreCountedNotDrawn) {
  ConsoleModel model;
  model.Write("a\x07\x07");
  EXPECT_EQ(model.BellCount(), 2);
  EXPECT_EQ(model.CursorColumn(), 2);
  EXPECT_EQ(model.CellAt(1, 2).character, ' ');
}

// Partial escape sequences are held between writes: ESC[10;20H and then ESC[1;31m put a bright red
// 'Z', 0x0C, at row 10, column 20.
TEST(ConsoleModelTest, SequencesSplitAcrossWritesAreCompleted) {
  ConsoleModel model;
  for (const char* piece : {"\x1b", "[1", "0;2", "0H", "\x1b[", "1;3", "1m", "Z"})
    model.Write(piece);
  EXPECT_EQ(model.CellAt(10, 20), (Cell{'Z', 0x0C}));
}

TEST(ConsoleModelTest, CursorVisibilityFollowsThePrivateMode) {
  ConsoleModel model;
  model.Write("\x1b[?25l");
  EXPECT_FALSE(model.CursorVisible());
  model.Write("\x1b[?25h");
  EXPECT_TRUE(model.CursorVisible());
}

// Byte 0x18 is stored as a character cell and not acted on as a control.
TEST(ConsoleModelTest, BytesAbove127AndControlPicturesAreStoredAsCodePage437) {
  ConsoleModel model;
  model.Write("\xc9\xcd\xbb\x18");
  EXPECT_EQ(model.RowText(1, 1, 4), "\xc9\xcd\xbb\x18");
}

// Revision changes only when the screen or bell count changes. Empty writes and reads leave it
// alone.
TEST(ConsoleModelTest, RevisionGrowsOnChangesOnly) {
  ConsoleModel model;
  const auto start = model.Revision();
  model.Write("");
  EXPECT_EQ(model.RowText(1), std::string(80, ' '));
  EXPECT_EQ(model.CellAt(1, 1).character, ' ');
  EXPECT_EQ(model.Revision(), start) << "nothing written and reading back are no change";
  model.Write("a");
  const auto afterText = model.Revision();
  EXPECT_GT(afterText, start);
  model.Write("\x07");
  EXPECT_GT(model.Revision(), afterText) << "a bell is news for the mirror";
}

}  // namespace
}  // namespace quill
