#include "daily/ansi_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "house_fixture.h"
#include "platform/console_model.h"

namespace quill {
namespace {

// The code page 437 characters a caller recognises as walls: the double-line box pieces and
// the block used for a lone pillar.
const std::set<unsigned char> kWallGlyphs = {185, 186, 187, 188, 200, 201,
                                             202, 203, 204, 205, 206, 254};

// A console filled with a marker, so cells a picture leaves alone can be told apart.
ConsoleModel MarkedConsole() {
  ConsoleModel console;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column)
      console.PutCell(row, column, '@', 0x4e);
  }
  return console;
}

TEST(HousePicture, EveryWallOfTheGridIsAWallOnTheScreenAndNoFloorIs) {
  for (int house : {1, 2}) {
    const HousePlan plan = testing::LoadPlan(house);
    const HouseLegend legend = LegendFromPlan(plan);
    ConsoleModel console = MarkedConsole();
    console.Write(RenderHousePicture(plan));
    for (int y = 1; y <= kHouseRows; ++y) {
      for (int x = 1; x <= kHouseColumns; ++x) {
        const unsigned char shown = console.CellAt(y, x).character;
        EXPECT_EQ(kWallGlyphs.count(shown) == 1, legend.grid.IsWall(x, y))
            << "house " << house << " column " << x << " row " << y << " shows " << int(shown);
      }
    }
  }
}

TEST(HousePicture, LeavesThePanelAndTheMessageLinesAlone) {
  for (int house : {1, 2}) {
    ConsoleModel console = MarkedConsole();
    console.Write(RenderHousePicture(testing::LoadPlan(house)));
    for (int row = 1; row <= kScreenRows; ++row) {
      const int from = row <= kHouseRows ? kHouseColumns + 1 : 1;
      for (int column = from; column <= kScreenColumns; ++column) {
        EXPECT_EQ(console.CellAt(row, column), (Cell{'@', 0x4e})) << row << "," << column;
      }
    }
  }
}

TEST(RoomLabels, NamesAreWrappedBrokenWhereMarkedOrWrittenDownTheRoom) {
  const struct {
    const char* name;  // as the plan gives it, with its marks
    int width;
    int height;
    std::vector<std::string> lines;
  } cases[] = {
      {"Study", 5, 4, {"Study"}},
      {"Gun Room", 5, 4, {"Gun", "Room"}},
      {"Gun Room", 8, 4, {"Gun Room"}},
      {"Wine Cellar", 8, 2, {"Wine", "Cellar"}},
      {"Gun|room", 8, 4, {"Gunroom"}},  // a word that fits is never broken
      // Words wider than the room, broken where marked, as few parts as the width allows.
      {"Lib|rary", 6, 4, {"Lib-", "rary"}},
      {"Blue Bed|room", 5, 4, {"Blue", "Bed-", "room"}},
      {"Con|serv|a|tory", 8, 4, {"Conserv-", "atory"}},
      {"Draw|ing Room", 6, 4, {"Draw-", "ing", "Room"}},
      {"But|ler's Pantry", 7, 3, {"But-", "ler's", "Pantry"}},
      // Too narrow for its words: down the room, a blank row between the words.
      {"Great Stair", 3, 12, {"G", "r", "e", "a", "t", " ", "S", "t", "a", "i", "r"}},
      {"Hall", 3, 6, {"H", "a", "l", "l"}},
      // Left out: the build refuses such a plan.
      {"Blue Bedroom", 5, 4, {}},          // "Bedroom" is wider than the room and not marked
      {"Con|servatory", 8, 4, {}},         // its parts are still too wide
      {"Ser|vants' Hall", 8, 2, {}},       // three lines in a room two rows high
      {"Gun Room", 5, 1, {}},              // two lines in a room one row high
      {"Entrance Hall", 3, 6, {}},         // neither across nor down the room
  };
  for (const auto& c : cases) {
    std::string name = c.name;
    std::erase(name, kWordBreak);
    const Room room{name, 10, 5, 10 + c.width, 5 + c.height};
    EXPECT_EQ(RoomLabelLines(room, c.name), c.lines)
        << c.name << " in " << c.width << " x " << c.height;
  }
}

// Every room shows its whole name on its floor: the letters it covers, read row by row with the
// hyphens of broken words taken out, spell the name. Before, a dozen rooms of each house showed
// none (their names wider than the room).
TEST(HousePicture, EveryRoomShowsItsName) {
  for (int house : {1, 2}) {
    const HousePlan plan = testing::LoadPlan(house);
    ConsoleModel console = MarkedConsole();
    console.Write(RenderHousePicture(plan));
    for (const PlanRoom& entry : plan.rooms) {
      const Room& room = entry.room;
      std::string letters;
      for (int y = room.y1; y < room.y2; ++y) {
        std::string row = console.RowText(y, room.x1, room.x2 - 1);
        row.erase(row.find_last_not_of(' ') + 1);
        if (!row.empty() && row.back() == '-') row.pop_back();
        letters += row;
      }
      std::erase(letters, ' ');
      std::string name = room.name;
      std::erase(name, ' ');
      EXPECT_EQ(letters, name) << "house " << house << ", " << room.name;
    }
  }
}

// The plan a caller reads: the house square for square as the picture draws it, and every
// room's name on its floor or, by its number, in the key beside the house.
TEST(HousePlanPage, EveryRoomCanBeFound) {
  for (int house : {1, 2}) {
    const HousePlan plan = testing::LoadPlan(house);
    std::string page;
    ASSERT_EQ(RenderHousePlanPage(plan, page), "") << house;
    ConsoleModel console = MarkedConsole();
    console.Write(page);
    const HouseLegend legend = LegendFromPlan(plan);
    for (int y = 1; y <= kHouseRows; ++y) {
      for (int x = 1; x <= kHouseColumns; ++x) {
        EXPECT_EQ(kWallGlyphs.count(console.CellAt(y, x).character) == 1, legend.grid.IsWall(x, y))
            << "house " << house << " column " << x << " row " << y;
      }
    }
    // The page writes only its own cells: the screen is cleared before it is shown.
    std::string key;
    for (int row = 1; row <= kHouseRows; ++row) key += console.RowText(row, 56, 80) + "\n";
    std::replace(key.begin(), key.end(), '@', ' ');
    EXPECT_NE(key.find(plan.title), std::string::npos) << key;
    for (const PlanRoom& entry : plan.rooms) {
      const Room& room = entry.room;
      std::string floor;
      for (int y = room.y1; y < room.y2; ++y)
        floor += console.RowText(y, room.x1, room.x2 - 1) + "|";
      const std::vector<std::string> lines = RoomLabelLines(entry);
      for (const std::string& line : lines) {
        EXPECT_NE(floor.find(line), std::string::npos) << room.name << ": " << floor;
      }
      if (!lines.empty()) continue;
      const size_t digit = floor.find_first_of("0123456789");
      ASSERT_NE(digit, std::string::npos) << room.name << " has neither name nor number";
      const std::string number =
          floor.substr(digit, floor.find_first_not_of("0123456789", digit) - digit);
      EXPECT_NE(key.find((number.size() < 2 ? " " : "") + number + " " + room.name + " "),
                std::string::npos)
          << room.name << " is not in the key as " << number << ":\n"
          << key;
    }
    EXPECT_NE(console.RowText(22).find("^ the front door"), std::string::npos);
    EXPECT_EQ(console.RowText(23), std::string(80, '@')) << "the pause's row is left free";
  }
}

TEST(HousePicture, WallGlyphsJoinTheirNeighbours) {
  struct Case {
    int neighbours;
    unsigned char glyph;
  };
  const Case cases[] = {{1 | 2, 186},     {4 | 8, 205},     {2 | 4, 201},     {2 | 8, 187},
                        {1 | 4, 200},     {1 | 8, 188},     {1 | 2 | 4, 204}, {1 | 2 | 8, 185},
                        {2 | 4 | 8, 203}, {1 | 4 | 8, 202}, {15, 206},        {0, 254}};
  for (const Case& c : cases) EXPECT_EQ(WallGlyph(c.neighbours), c.glyph) << c.neighbours;
}

TEST(ScreenTemplates, AlibiFrameLeavesTheTableCellsFree) {
  std::string picture;
  ASSERT_EQ(RenderScreenTemplate(testing::SourceDataFile("alibi.art"), picture), "");
  ConsoleModel console = MarkedConsole();
  console.Write(picture);
  // The comparison writes rows 3, 5, .. 21: the number at column 2, the name at 6, the partner
  // (up to "Not Found Yet") at 16 and the room (up to 24 characters) at 30, all on blue.
  for (int row = 3; row <= 21; row += 2) {
    for (const auto& [from, to] : {std::pair{2, 4}, {6, 12}, {16, 28}, {30, 53}}) {
      for (int column = from; column <= to; ++column) {
        EXPECT_EQ(console.CellAt(row, column).character, ' ') << row << "," << column;
        EXPECT_EQ(console.CellAt(row, column).attribute >> 4, 1) << row << "," << column;
      }
    }
  }
  // The frame is drawn, its bottom border on row 22 (which the alibi screen clears first); the
  // panel and the prompt row stay as they were.
  EXPECT_EQ(console.CellAt(1, 1).character, 201);
  EXPECT_EQ(console.CellAt(4, 5).character, 197);
  EXPECT_EQ(console.CellAt(22, 1).character, 200);
  EXPECT_EQ(console.CellAt(22, 55).character, 188);
  EXPECT_EQ(console.CellAt(5, 80).character, '@');
  EXPECT_EQ(console.CellAt(22, 56).character, '@');
  EXPECT_EQ(console.CellAt(23, 1).character, '@');
}

// The opening screens fill rows 1-21 and leave rows 22 and 23 to the instructions question
// and its hint, which would otherwise stand over the ends of the picture's own lines.
TEST(ScreenTemplates, OpeningScreensLeaveTheQuestionRowsFree) {
  for (const char* name : {"open1.art", "open2.art"}) {
    std::string picture;
    ASSERT_EQ(RenderScreenTemplate(testing::SourceDataFile(name), picture), "") << name;
    ConsoleModel console = MarkedConsole();
    console.Write(picture);
    EXPECT_EQ(console.RowText(1, 1, 1), "\xc9") << name;
    for (int row = 1; row <= 21; ++row)
      EXPECT_EQ(console.RowText(row).find('@'), std::string::npos) << name << " " << row;
    for (int row = 22; row <= 24; ++row)
      EXPECT_EQ(console.RowText(row), std::string(80, '@')) << name << " " << row;
    EXPECT_NE(console.RowText(1, 1, 80).find("\xcd\xcd\xcd"), std::string::npos) << name;
  }
}

TEST(ScreenTemplates, FaultsAreNamed) {
  std::string picture;
  EXPECT_EQ(RenderScreenTemplate("art:\nend\n", picture), "size missing or too large");
  EXPECT_EQ(RenderScreenTemplate("size: 3 1\nart:\nabcd\nend\n", picture),
            "art row 1 is wider than the size");
  EXPECT_EQ(RenderScreenTemplate("size: 3 1\nshade: 1\n", picture), "unknown line \"shade: 1\"");
  ASSERT_EQ(RenderScreenTemplate("size: 3 1\nglyph: # 219 12 1\nart:\na#\nend\n", picture), "");
  ConsoleModel console;
  console.Write(picture);
  EXPECT_EQ(console.CellAt(1, 2), (Cell{219, 0x1c}));
  EXPECT_EQ(console.CellAt(1, 1).character, 'a');
}

}  // namespace
}  // namespace quill
