/*
 * Tests the house plans: both shipped plans must parse and pass CheckPlan, and a small two-room
 * plan is broken one way at a time. CheckPlan must then name each fault exactly. ParsePlan itself
 * refuses maps of the wrong shape. The tests also cover the legend built from a plan, which must
 * round-trip through its one-value-a-line text format, and SplitValues, which reads that format.
 */
#include "daily/house_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "house_fixture.h"

namespace quill {
namespace {

TEST(HousePlan, BothHousesAreSoundPlans) {
  for (int house : {1, 2}) {
    HousePlan plan;
    ASSERT_EQ(ParsePlan(testing::SourceDataFile("house" + std::to_string(house) + ".plan"), plan),
              "")
        << "house " << house;
    // CheckPlan returns a list of faults, and an empty list means a sound plan.
    EXPECT_EQ(CheckPlan(plan), std::vector<std::string>{}) << "house " << house;
    EXPECT_FALSE(plan.title.empty());
    ASSERT_EQ(plan.rooms.size(), 30u);
    // Every case starts on the front door.
    EXPECT_FALSE(plan.IsWall(kStartColumn, kStartRow));
  }
}

TEST(HousePlan, TheTwoHousesDiffer) {
  EXPECT_NE(testing::LoadPlan(1).map, testing::LoadPlan(2).map);
}

// A small plan to break: a closed house of two rooms joined by a door, entered from the front.
std::string SmallPlan(std::vector<std::string> map, const std::string& rooms) {
  // A plan is a title line, a map block closed by "end" and a rooms block closed by "end".
  std::string text = "title: Test\nmap:\n";
  for (const std::string& row : map) text += row + "\n";
  return text + "end\nrooms:\n" + rooms + "end\n";
}

std::vector<std::string> SmallMap() {
  // 21 rows of 55 characters, each starting and ending with wall.
  std::vector<std::string> map(21, "#" + std::string(53, ' ') + "#");
  map[0] = std::string(55, '#');
  // Row 11 separates the floors and row 21 closes the house. Each has a door '+' at column 28; the
  // one on row 21 is the start square.
  map[10] = std::string(27, '#') + "+" + std::string(27, '#');
  map[20] = std::string(27, '#') + "+" + std::string(27, '#');
  // Each room letter marks the room's top-left floor square, at column 2 of row 2 and of row 12.
  map[1][1] = 'A';
  map[11][1] = 'B';
  return map;
}

std::string SmallRooms(int count) {
  // Each line is letter, name, x1 y1 x2 y2, with x2 and y2 one past the floor.
  std::string rooms = "A Upstairs 2 2 55 11\nB Downstairs 2 12 55 21\n";
  // Extra rooms repeat B; only counts of 2 are used here.
  for (int i = 2; i < count; ++i) rooms += "B Again 2 12 55 21\n";
  return rooms;
}

TEST(HousePlan, FaultsOfBrokenPlansAreNamed) {
  struct Case {
    const char* what;
    void (*breakMap)(std::vector<std::string>&);
    std::string rooms;
    std::string expected;  // a fault that must be among those named
  };
  const Case cases[] = {
      {"open on the left", [](std::vector<std::string>& m) { m[5][0] = ' '; }, SmallRooms(2),
       "no wall on the left at column 1, row 6"},
      {"open at the top", [](std::vector<std::string>& m) { m[0][9] = ' '; }, SmallRooms(2),
       "no wall at the top at column 10, row 1"},
      {"start square walled", [](std::vector<std::string>& m) { m[20][27] = '#'; }, SmallRooms(2),
       "the start square is a wall"},
      {"upstairs cut off", [](std::vector<std::string>& m) { m[10][27] = '#'; }, SmallRooms(2),
       "floor square at column 2, row 2 cannot be reached"},
      {"wrong rectangle", [](std::vector<std::string>&) {},
       "A Upstairs 2 2 54 11\nB Downstairs 2 12 55 21\n",
       "room 1 (Upstairs): the rectangle should be 2 2 55 11"},
      {"room not a rectangle", [](std::vector<std::string>& m) { m[5][5] = '#'; }, SmallRooms(2),
       "room 1 (Upstairs): its floor is not a rectangle"},
      {"too few rooms", [](std::vector<std::string>&) {}, SmallRooms(2),
       "the plan has 2 rooms, not 30"},
      {"name with a comma", [](std::vector<std::string>&) {},
       "A Up, stairs 2 2 55 11\nB Downstairs 2 12 55 21\n",
       "room 1 (Up, stairs): a name must have 1 to 24 characters and no comma"},
      {"name that fits no way on its floor", [](std::vector<std::string>&) {},
       "A Upstairs 2 2 5 3\nB Downstairs 2 12 55 21\n",
       "room 1 (Upstairs): its name does not fit on its floor, even broken where marked"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> map = SmallMap();
    c.breakMap(map);
    HousePlan plan;
    // Every broken plan must still parse: these are faults CheckPlan names, not parse errors.
    ASSERT_EQ(ParsePlan(SmallPlan(map, c.rooms), plan), "") << c.what;
    const std::vector<std::string> faults = CheckPlan(plan);
    // An exact match, unlike the substring match used for case faults.
    EXPECT_NE(std::find(faults.begin(), faults.end(), c.expected), faults.end())
        << c.what << ": got " << ::testing::PrintToString(faults);
  }
}

TEST(HousePlan, MalformedPlansAreRefused) {
  std::vector<std::string> shortRow = SmallMap();
  // ParsePlan refuses a wrong shape at once with one message, instead of listing it among
  // CheckPlan's faults.
  shortRow[3].pop_back();
  std::vector<std::string> missingRow = SmallMap();
  missingRow.pop_back();
  HousePlan plan;
  EXPECT_EQ(ParsePlan(SmallPlan(shortRow, SmallRooms(2)), plan),
            "map row 4 has 54 characters, not 55");
  HousePlan other;
  EXPECT_EQ(ParsePlan(SmallPlan(missingRow, SmallRooms(2)), other), "the map has 20 rows, not 21");
}

TEST(HouseLegend, RoundTripsThroughItsTextFormat) {
  const HouseLegend legend = testing::LoadLegend(2);
  const std::string text = FormatLegend(legend);
  // One value a line: 1155 grid values and 30 x 5 room values.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1155 + 150);
  // Values are written with a blank on each side and a CR LF; the top-left square is wall.
  EXPECT_EQ(text.substr(0, 5), " 1 \r\n");
  HouseLegend back;
  ASSERT_EQ(ParseLegend(text, back), "");
  ASSERT_EQ(back.rooms.size(), legend.rooms.size());
  for (size_t r = 0; r < legend.rooms.size(); ++r) {
    EXPECT_EQ(back.rooms[r].name, legend.rooms[r].name);
    EXPECT_EQ(back.rooms[r].x2, legend.rooms[r].x2);
    EXPECT_EQ(back.rooms[r].y1, legend.rooms[r].y1);
  }
  for (int x = 1; x <= kHouseColumns; ++x) {
    for (int y = 1; y <= kHouseRows; ++y)
      EXPECT_EQ(back.grid.IsWall(x, y), legend.grid.IsWall(x, y));
  }
}

TEST(HouseLegend, ValuesMayBeSplitByCommasAndCarryBlanks) {
  // Blanks are trimmed and values split at commas as well as at LF or CR LF.
  EXPECT_EQ(SplitValues(" 1 , 0\r\nHall ,2\n"), (std::vector<std::string>{"1", "0", "Hall", "2"}));
  HouseLegend legend;
  // A legend needs 1305 values, 1155 grid values and 150 room values, and a short one is named by
  // its count.
  EXPECT_EQ(ParseLegend(" 1 \r\n 0 \r\n", legend), "legend holds 2 values, 1305 needed");
}

}  // namespace
}  // namespace quill
