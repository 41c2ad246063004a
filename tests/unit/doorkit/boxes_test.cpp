#include "doorkit/boxes.h"

#include <gtest/gtest.h>

#include "doorkit/color_codes.h"
#include "unit/doorkit/door_fixture.h"

namespace quill {
namespace {

TEST(DrawBox, CentresTheTitleInTheTopLine) {
  const struct {
    const char* title;
    std::string top;
  } cases[] = {
      {"Case", "\xC9" + std::string(6, '\xCD') + "\xB5 Case \xC6" + std::string(6, '\xCD') + "\xBB"},
      {"Cases", "\xC9" + std::string(5, '\xCD') + "\xB5 Cases \xC6" + std::string(6, '\xCD') + "\xBB"},
      {"Seventeen letters", "\xC9" + std::string(20, '\xCD') + "\xBB"},  // too long: plain line
  };
  for (const auto& c : cases) {
    DoorFixture f;
    DrawBox(f.door, 2, 1, 4, 22, 2, 15, 1, 0, 0, 32, 8, c.title, 14, 1);
    EXPECT_EQ(f.door.console.RowText(2, 1, 22), c.top) << c.title;
    EXPECT_EQ(f.door.console.RowText(4, 1, 22), "\xC8" + std::string(20, '\xCD') + "\xBC");
  }
}

TEST(DrawBox, ShadowRepeatsWhatIsBesideTheBoxInDarkerColours) {
  DoorFixture f;
  for (int row = 1; row <= 6; ++row)
    for (int column = 1; column <= 30; ++column)
      f.door.console.PutCell(row, column, 'x', static_cast<std::uint8_t>(MakeAttribute(12, 0)));
  DrawBox(f.door, 2, 5, 4, 15, 1, 15, 1, 7, 1, 32, 0, "", 0, 0);
  const ConsoleModel& s = f.door.console;
  EXPECT_EQ(s.RowText(3, 6, 14), std::string(9, ' '));  // filled
  EXPECT_EQ(s.CellAt(3, 16).character, 'x');
  EXPECT_EQ(s.CellAt(3, 16).attribute, MakeAttribute(4, 0));  // 12 - 8
  EXPECT_EQ(s.CellAt(5, 7).attribute, MakeAttribute(4, 0));   // the row below, from left + 2
  EXPECT_EQ(s.CellAt(5, 17).attribute, MakeAttribute(4, 0));  // ... to right + 2
  EXPECT_EQ(s.CellAt(5, 6).attribute, MakeAttribute(12, 0));
  EXPECT_EQ(s.CellAt(2, 16).attribute, MakeAttribute(12, 0));  // the top row casts none
}

TEST(DrawBox, NoShadowAtTheRightEdgeOrWithBackground8) {
  DoorFixture f;
  DrawBox(f.door, 1, 58, 21, 80, 2, 0, 4, 4, 0, 32, 0, "", 0, 0);
  EXPECT_EQ(f.door.console.CellAt(1, 58).character, 0xC9);
  EXPECT_EQ(f.door.console.CellAt(21, 80).character, 0xBC);
  EXPECT_EQ(f.door.console.CellAt(22, 60).character, ' ');
}

TEST(ClearToEol, OnlyRowsOfTheTextWindow) {
  DoorFixture f;
  f.door.caller.cursorRow = 5;
  f.door.caller.cursorCol = 9;
  ClearToEol(f.door, 24, 1, 0);
  EXPECT_TRUE(f.link.sent.empty());
  ClearToEol(f.door, 23, 1, 0);
  EXPECT_EQ(f.door.caller.cursorRow, 23);
  EXPECT_EQ(f.door.caller.cursorCol, 1);
  EXPECT_NE(f.link.sent.find(kEsc + "[1;37;40m" + kEsc + "[0K"), std::string::npos);

  DoorFixture local;
  local.door.caller.localMode = 1;
  local.door.caller.cursorRow = 5;
  local.door.caller.cursorCol = 9;
  local.door.console.MoveCursor(23, 1);
  local.door.console.Write("text");
  ClearToEol(local.door, 23, 1, 0);
  EXPECT_EQ(local.door.caller.cursorRow, 5);
  EXPECT_EQ(local.door.caller.cursorCol, 9);
  EXPECT_EQ(local.door.console.RowText(23, 1, 4), "    ");
}

}  // namespace
}  // namespace quill
