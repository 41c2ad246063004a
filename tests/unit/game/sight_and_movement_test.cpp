// Line of sight and the walk of one move command on small maps.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/encounters.h"
#include "game/house_map_view.h"
#include "game/movement.h"
#include "unit/game/play_fixture.h"

namespace quill {
namespace {

using Offsets = std::vector<std::pair<int, int>>;

TEST(LineOfSight, DirectionTable) {
  const struct {
    const char* name;
    Offsets walls;  // offsets from the detective at (20, 10)
    int dx;
    int dy;
    bool clear;
  } cases[] = {
      {"own square", {{0, 0}}, 0, 0, true},
      {"neighbour in a row", {}, 1, 0, true},
      {"wall between in a row", {{1, 0}}, 2, 0, false},
      {"wall between to the west", {{-2, 0}}, -3, 0, false},
      {"wall behind the target", {{3, 0}}, 2, 0, true},
      {"wall between in a column", {{0, 1}}, 0, 2, false},
      {"wall between upwards", {{0, -3}}, 0, -5, false},
      {"wall beside the column", {{1, 1}}, 0, 2, true},
      {"diagonal neighbour beside a wall", {{1, 0}, {0, 1}}, 1, 1, true},
      {"diagonal neighbour on a wall", {{1, 1}}, 1, 1, false},
      {"wall on the detective's row is outside the rectangle", {{1, 0}}, 2, 1, true},
      {"wall on the detective's column is outside the rectangle", {{0, -1}}, -2, -2, true},
      {"wall inside the rectangle", {{1, 1}}, 2, 1, false},
      {"far corner of the rectangle", {{-3, 2}}, -3, 3, false},
      {"rectangle south-west", {{-1, 2}}, -2, 3, false},
      {"open diagonal", {{3, 3}}, 2, 2, true},
  };
  for (const auto& c : cases) {
    PlayFixture f;
    for (const auto& [x, y] : c.walls) f.game.houseMap.Set(20 + x, 10 + y, cell::kWall);
    EXPECT_EQ(LineOfSightClear(f.game, c.dx, c.dy), c.clear) << c.name;
  }
}

TEST(LineOfSight, SquaresOutsideThePlayingAreaAreWalls) {
  PlayFixture f;
  f.game.houseMap.Set(56, 10, cell::kFloor);  // stored, but beyond column 55
  f.game.detX = 54;
  EXPECT_FALSE(LineOfSightClear(f.game, 4, 0));
}

struct WalkCase {
  const char* name;
  SearchType searchType;
  std::vector<std::pair<std::pair<int, int>, int>> cells;  // (dx, dy) from (20, 10) -> code
  bool counted;
  int endX;  // offset east of column 20 where the detective ends
  SuspectState suspectState3 = SuspectState::Unseen;
  ObjectState objectState2 = ObjectState::Unseen;
  int foundRoom = 0;
};

TEST(Walk, StopsAndSteps) {
  // The search types by the squares one move covers.
  const SearchType one = SearchType::Move1Search7;
  const SearchType four = SearchType::Move4Search3;
  const SearchType eight = SearchType::Move8Search1;
  using S = SuspectState;
  using O = ObjectState;
  const WalkCase cases[] = {
      {"one square per move", one, {}, true, 1},
      {"wall straight ahead refuses the command", eight, {{{1, 0}, cell::kWall}}, false, 0},
      {"wall after two squares", eight, {{{3, 0}, cell::kWall}}, true, 2},
      {"eight squares for type 4", eight, {}, true, 8},
      {"four squares for type 2", four, {}, true, 4},
      {"unmet suspect halts the walk in front", eight, {{{3, 0}, 13}}, true, 2, S::Seen},
      {"unmet suspect right ahead: no step", eight, {{{1, 0}, 13}}, true, 0},
      {"questioned suspect is walked over", eight, {{{3, 0}, 13}}, true, 8, S::SpokenTo},
      {"the victim never stops him", eight, {{{2, 0}, 20}}, true, 8},
      {"uninspected object ends the walk", eight, {{{3, 0}, 32}}, true, 3, S::Unseen, O::Seen},
      {"inspected object is walked over", eight, {{{3, 0}, 32}}, true, 8, S::Unseen, O::Inspected},
      {"hidden murder location blocks", eight, {{{2, 0}, 99}}, true, 1},
      {"found murder location passable", eight, {{{2, 0}, 99}}, true, 8, S::Unseen, O::Unseen, 4},
  };
  for (const auto& c : cases) {
    PlayFixture f;
    f.game.searchType = c.searchType;
    for (const auto& [offset, code] : c.cells) {
      f.game.houseMap.Set(20 + offset.first, 10 + offset.second, code);
    }
    f.game.caseData.suspectState[3] = c.suspectState3;
    f.game.caseData.objectState[2] = c.objectState2;
    f.game.caseData.foundRoom = c.foundRoom;
    EXPECT_EQ(WalkDetective(f.game, 1, 0), c.counted) << c.name;
    EXPECT_EQ(f.game.detX, 20 + c.endX) << c.name;
    EXPECT_EQ(f.game.detY, 10) << c.name;
  }
}

TEST(Walk, LeavesATrailOnFloorOnly) {
  PlayFixture f;
  f.game.searchType = SearchType::Move4Search3;
  f.game.caseData.suspectState[3] = SuspectState::SpokenTo;
  f.game.houseMap.Set(22, 10, 13);  // a questioned suspect on the way
  ASSERT_TRUE(WalkDetective(f.game, 1, 0));
  EXPECT_EQ(f.game.detX, 24);
  EXPECT_EQ(f.game.houseMap.At(20, 10), cell::kTrail);
  EXPECT_EQ(f.game.houseMap.At(21, 10), cell::kTrail);
  EXPECT_EQ(f.game.houseMap.At(22, 10), 13);  // keeps its code
  EXPECT_EQ(f.game.houseMap.At(23, 10), cell::kTrail);
  EXPECT_EQ(f.game.houseMap.At(24, 10), cell::kFloor);  // where he stands
  EXPECT_EQ(f.Row(10, 20, 23), "....");                 // every square left behind shows the trail
}

// The house picture writes the rooms' names on their floors; the trail leaves their letters
// standing, in the picture's colours, where it leaves a dot on plain floor: along a name and
// down a name written down a narrow room, after the walk and after a reprint.
TEST(Walk, LeavesTheLettersOfRoomNamesStanding) {
  const std::string picture =
      "\x1b[1;1H\x1b[0;37;40mHOUSE\x1b[10;22H\x1b[0;36;40mHall"
      "\x1b[3;40HS\x1b[4;40Ht\x1b[5;40Ha\x1b[6;40Hi\x1b[7;40Hr\x1b[0m\x1a";
  const struct {
    const char* what;
    int startX, startY, dx, dy;
    int row, from, to;  // the squares left behind, on one row or (from == to) down a column
    const char* shown;
  } cases[] = {
      {"along a name", 20, 10, 1, 0, 10, 20, 27, "..Hall.."},
      {"down a name", 40, 2, 0, 1, 0, 40, 40, ".Stair.."},
  };
  for (const auto& c : cases) {
    LivePlayFixture f;
    LivePlayFixture::WriteBytes("murder1.ans", picture);
    LivePlayFixture::WriteBytes("murder2.ans", picture);
    f.game.detX = c.startX;
    f.game.detY = c.startY;
    f.game.searchType = SearchType::Move8Search1;
    RedrawMap(f.game);
    ASSERT_TRUE(WalkDetective(f.game, c.dx, c.dy)) << c.what;
    auto behind = [&](const ConsoleModel& screen) {
      std::string text;
      if (c.row != 0) return screen.RowText(c.row, c.from, c.to);
      for (int y = c.startY; y < c.startY + 8; ++y) text += screen.RowText(y, c.from, c.to);
      return text;
    };
    for (const char* when : {"after the walk", "after a reprint"}) {
      if (std::string(when) == "after a reprint") RedrawMap(f.game);
      const ConsoleModel screen = f.CallerScreen();
      EXPECT_EQ(behind(screen), c.shown) << c.what << ", " << when;
      EXPECT_EQ(behind(f.door.console), c.shown) << c.what << ", " << when << " (local)";
      const int letterX = c.row != 0 ? 22 : 40;
      const int letterY = c.row != 0 ? 10 : 3;
      EXPECT_EQ(screen.CellAt(letterY, letterX).attribute, 0x03) << c.what << ", " << when;
      EXPECT_EQ(screen.CellAt(c.startY, c.startX).attribute, 0x1c) << c.what << ", " << when;
    }
  }
}

TEST(Walk, NeverLeavesThePlayingArea) {
  PlayFixture f;
  // A map without its bottom wall: the grid itself stops the detective at row 21.
  for (int x = 1; x <= kMapColumns; ++x) f.game.houseMap.Set(x, kMapRows, cell::kFloor);
  f.game.searchType = SearchType::Move8Search1;
  f.game.detY = 18;
  ASSERT_TRUE(WalkDetective(f.game, 0, 1));
  EXPECT_EQ(f.game.detY, 21);
  EXPECT_FALSE(WalkDetective(f.game, 0, 1));
  EXPECT_EQ(f.game.detY, 21);
}

TEST(Move, CountsOneMoveAndDrawsTheDetective) {
  PlayFixture f;
  f.game.searchType = SearchType::Move6Search2;
  f.game.searchRange = 2;
  MoveDetective(f.game, -1, -1);  // six squares north-west, from (20,10) to (14,4)
  EXPECT_EQ(f.game.detX, 14);
  EXPECT_EQ(f.game.detY, 4);
  EXPECT_EQ(f.game.movesMade, 1);
  EXPECT_EQ(f.Row(4, 14, 14), "*");
  MoveDetective(f.game, 0, -1);  // row 3, then the wall of row 1 stops him at row 2
  EXPECT_EQ(f.game.detY, 2);
  EXPECT_EQ(f.game.movesMade, 2);
  MoveDetective(f.game, 0, -1);  // the wall straight ahead: no move counted
  EXPECT_EQ(f.game.movesMade, 2);
}

}  // namespace
}  // namespace quill
