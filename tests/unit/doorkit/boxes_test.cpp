/*
 * Checks DrawBox and ClearToEol by reading back a fresh DoorFixture's console model cell by cell
 * and, for ClearToEol, the bytes its link recorded. Box rectangles are 1-based rows and columns.
 * The DrawBox cases cover title placement, frame styles, colours and the shadow cast right and
 * below. The ClearToEol cases cover which rows and columns it acts on and where the tracked cursor
 * ends up.
 */
#include "doorkit/boxes.h"

#include <gtest/gtest.h>

#include "doorkit/color_codes.h"
#include "unit/doorkit/door_fixture.h"

namespace quill {
namespace {

// Columns 1 to 22 leave 20 cells between the corners. "Case" plus a character and a space on each
// side takes 8 cells, leaving 6 and 6. "Cases" leaves 11, and the odd one goes right (5 and 6).
// Sixteen letters fill all 20. Seventeen don't fit, so the line is drawn without a title.
TEST(DrawBox, CentresTheTitleInTheTopLine) {
  const struct {
    const char* title;
    std::string top;
  } cases[] = {
      {"Case", "\xC9" + std::string(6, '\xCD') + "\xB5 Case \xC6" + std::string(6, '\xCD') + "\xBB"},
      {"Cases", "\xC9" + std::string(5, '\xCD') + "\xB5 Cases \xC6" + std::string(6, '\xCD') + "\xBB"},
      {"Seventeen letters", "\xC9" + std::string(20, '\xCD') + "\xBB"},  // too long: plain line
      {"Sixteen letters.", "\xC9\xB5 Sixteen letters. \xC6\xBB"},          // w - 4 still fits
  };
  for (const auto& c : cases) {
    DoorFixture f;
    DrawBox(f.door, {.top = 2, .left = 1, .bottom = 4, .right = 22},
            {.style = BoxStyle::Double,
             .frameBack = Blue,
             .title = c.title,
             .titleFore = Yellow,
             .titleBack = Blue});
    EXPECT_EQ(f.door.console.RowText(2, 1, 22), c.top) << c.title;
    EXPECT_EQ(f.door.console.RowText(4, 1, 22), "\xC8" + std::string(20, '\xCD') + "\xBC")
        << c.title;
  }
}

// A 3 x 3 box has one inner cell, and style 0 draws its frame as blanks. With no frame foreground
// given, the corner shows White on the frame background.
TEST(DrawBox, EachStyleHasItsOwnFrame) {
  const struct {
    int style;
    const char* top;     // top-left, horizontal, top-right
    const char* middle;  // vertical, inside, vertical
    const char* bottom;  // bottom-left, horizontal, bottom-right
  } cases[] = {
      {1, "\xDA\xC4\xBF", "\xB3.\xB3", "\xC0\xC4\xD9"},
      {2, "\xC9\xCD\xBB", "\xBA.\xBA", "\xC8\xCD\xBC"},
      {3, "\xD6\xC4\xB7", "\xBA.\xBA", "\xD3\xC4\xBD"},
      {4, "\xD5\xCD\xB8", "\xB3.\xB3", "\xD4\xCD\xBE"},
      {0, "   ", " . ", "   "},
  };
  for (const auto& c : cases) {
    DoorFixture f;
    DrawBox(f.door, {.top = 1, .left = 1, .bottom = 3, .right = 3},
            {.style = static_cast<BoxStyle>(c.style),
             .frameBack = Blue,
             .fillFore = Yellow,
             .fillBack = Blue,
             .fillChar = '.'});
    EXPECT_EQ(f.door.console.RowText(1, 1, 3), c.top) << c.style;
    EXPECT_EQ(f.door.console.RowText(2, 1, 3), c.middle) << c.style;
    EXPECT_EQ(f.door.console.RowText(3, 1, 3), c.bottom) << c.style;
    EXPECT_EQ(f.door.console.CellAt(2, 2).attribute, MakeAttribute(Yellow, Blue)) << c.style;
    EXPECT_EQ(f.door.console.CellAt(1, 1).attribute, MakeAttribute(White, Blue)) << c.style;
    EXPECT_EQ(f.door.console.Attribute(), MakeAttribute(Yellow, Blue))
        << c.style;  // left at the fill
  }
}

// " Case " lands on columns 9 to 14. The characters at 8 and 15 keep the frame colours. With no
// fill options, the interior keeps its old blanks.
TEST(DrawBox, TheTitleHasItsOwnColours) {
  DoorFixture f;
  DrawBox(f.door, {.top = 2, .left = 1, .bottom = 4, .right = 22},
          {.style = BoxStyle::Double,
           .frameBack = Blue,
           .title = "Case",
           .titleFore = Yellow,
           .titleBack = Red});
  EXPECT_EQ(f.door.console.CellAt(2, 8).attribute, MakeAttribute(White, Blue));  // left of title
  EXPECT_EQ(f.door.console.CellAt(2, 9).attribute, MakeAttribute(Yellow, Red));  // " Case "
  EXPECT_EQ(f.door.console.CellAt(2, 14).attribute, MakeAttribute(Yellow, Red));
  EXPECT_EQ(f.door.console.CellAt(2, 15).attribute, MakeAttribute(White, Blue));  // right of title
  EXPECT_EQ(f.door.console.RowText(3, 2, 21), std::string(20, ' '));       // not filled
}

// The box ends at column 15, so the shadow takes columns 16 and 17. Their characters stay, and
// both turn DarkGray on Blue although they held different foregrounds.
TEST(DrawBox, ShadowColourComesFromTheLastCharacterRead) {
  DoorFixture f;
  for (int row = 1; row <= 6; ++row) {
    f.door.console.PutCell(row, 16, 'a', static_cast<std::uint8_t>(MakeAttribute(LightRed, Black)));
    f.door.console.PutCell(row, 17, 'b', static_cast<std::uint8_t>(MakeAttribute(Green, Black)));
  }
  DrawBox(f.door, {.top = 2, .left = 5, .bottom = 4, .right = 15},
          {.frameBack = Blue, .shadow = Blue});
  EXPECT_EQ(f.door.console.RowText(3, 16, 17), "ab");
  EXPECT_EQ(f.door.console.CellAt(3, 16).attribute, MakeAttribute(DarkGray, Blue));
  EXPECT_EQ(f.door.console.CellAt(3, 17).attribute, MakeAttribute(DarkGray, Blue));
}

// Every cell starts as a LightRed 'x', so the shadow keeps the 'x' and lowers the foreground by 8.
// The row below the box, row 5, is shadowed from left + 2 = 7 to right + 2 = 17, so column 6 keeps
// its colour.
TEST(DrawBox, ShadowRepeatsWhatIsBesideTheBoxInDarkerColours) {
  DoorFixture f;
  for (int row = 1; row <= 6; ++row)
    for (int column = 1; column <= 30; ++column)
      f.door.console.PutCell(row, column, 'x',
                             static_cast<std::uint8_t>(MakeAttribute(LightRed, Black)));
  DrawBox(f.door, {.top = 2, .left = 5, .bottom = 4, .right = 15},
          {.frameBack = Blue, .fillFore = LightGray, .fillBack = Blue, .shadow = Black});
  const ConsoleModel& s = f.door.console;
  EXPECT_EQ(s.RowText(3, 6, 14), std::string(9, ' '));  // filled
  EXPECT_EQ(s.CellAt(3, 16).character, 'x');
  EXPECT_EQ(s.CellAt(3, 16).attribute, MakeAttribute(Red, Black));  // 12 - 8
  EXPECT_EQ(s.CellAt(5, 7).attribute, MakeAttribute(Red, Black));   // the row below, from left + 2
  EXPECT_EQ(s.CellAt(5, 17).attribute, MakeAttribute(Red, Black));  // ... to right + 2
  EXPECT_EQ(s.CellAt(5, 6).attribute, MakeAttribute(LightRed, Black));
  EXPECT_EQ(s.CellAt(2, 16).attribute, MakeAttribute(LightRed, Black));  // the top row casts none
}

// The box reaches column 80, leaving no room at its right. Row 22 at left + 2 = 60, where a shadow
// row would start, stays blank.
TEST(DrawBox, NoShadowAtTheRightEdgeOrWithBackground8) {
  DoorFixture f;
  DrawBox(f.door, {.top = 1, .left = 58, .bottom = 21, .right = 80},
          {.style = BoxStyle::Double,
           .frameFore = Black,
           .frameBack = Red,
           .fillFore = Red,
           .shadow = Black});
  EXPECT_EQ(f.door.console.CellAt(1, 58).character, 0xC9);
  EXPECT_EQ(f.door.console.CellAt(21, 80).character, 0xBC);
  EXPECT_EQ(f.door.console.CellAt(22, 60).character, ' ');
}

// Row 24 is outside the text window, so nothing is sent. Row 23 moves the tracked cursor to 23,1
// and sends White on the given background, then an erase to the line's end.
TEST(ClearToEol, OnlyRowsOfTheTextWindow) {
  DoorFixture f;
  f.door.caller.cursorRow = 5;
  f.door.caller.cursorCol = 9;
  ClearToEol(f.door, 24, 1, Black);
  EXPECT_TRUE(f.link.sent.empty());
  ClearToEol(f.door, 23, 1, Black);
  EXPECT_EQ(f.door.caller.cursorRow, 23);
  EXPECT_EQ(f.door.caller.cursorCol, 1);
  EXPECT_NE(f.link.sent.find(kEsc + "[1;37;40m" + kEsc + "[0K"), std::string::npos);

  // In local mode the tracked cursor stays put, yet the console row is still blanked.
  DoorFixture local;
  local.door.caller.localMode = true;
  local.door.caller.cursorRow = 5;
  local.door.caller.cursorCol = 9;
  local.door.console.MoveCursor(23, 1);
  local.door.console.Write("text");
  ClearToEol(local.door, 23, 1, Black);
  EXPECT_EQ(local.door.caller.cursorRow, 5);
  EXPECT_EQ(local.door.caller.cursorCol, 9);
  EXPECT_EQ(local.door.console.RowText(23, 1, 4), "    ");
}

// Clearing row 7 from column 4 keeps "abc" and colours columns 4 to 80 White on Red. The bytes
// sent begin with a cursor move to 7;4.
TEST(ClearToEol, BlanksFromTheColumnInTheBackgroundGiven) {
  DoorFixture f;
  f.door.console.MoveCursor(7, 1);
  f.door.console.Write("abcdefgh");
  f.door.caller.cursorRow = 2;
  f.door.caller.cursorCol = 3;
  ClearToEol(f.door, 7, 4, Red);
  EXPECT_EQ(f.door.console.RowText(7, 1, 5), "abc  ");
  EXPECT_EQ(f.door.console.CellAt(7, 4).attribute, MakeAttribute(White, Red));
  EXPECT_EQ(f.door.console.CellAt(7, 80).attribute, MakeAttribute(White, Red));
  EXPECT_EQ(f.link.sent.substr(0, 6), kEsc + "[7;4f");
  EXPECT_NE(f.link.sent.find(kEsc + "[1;37;41m" + kEsc + "[0K"), std::string::npos);
  // Columns 0 and 81 are off the 80-column screen, so nothing is sent.
  for (int col : {0, 81}) {
    DoorFixture outside;
    ClearToEol(outside.door, 5, col, Black);
    EXPECT_TRUE(outside.link.sent.empty()) << col;
  }
}

}  // namespace
}  // namespace quill
