/*
 * Tests that CheckCase reports each kind of broken case by name. A case is first generated from a
 * fixed seed and checked sound, then edited through the Find, MoveItem and FreeSquareIn helpers.
 * CheckCase must then return a fault line containing text built from the case. Item codes on the
 * map follow the expected texts: 0 is floor, 1 is wall, 2 is a trail mark, 10 plus n is suspect n,
 * and 30 plus n is object n.
 */
#include "daily/case_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "daily/case_generator.h"
#include "house_fixture.h"

namespace quill {
namespace {

// Where an item of a case stands.
std::pair<int, int> Find(const MasterCase& c, int code) {
  // Scans column by column over the whole grid and returns the first square holding the code, so
  // for a duplicated code only the leftmost one is found.
  for (int x = 1; x <= kHouseColumns; ++x) {
    for (int y = 1; y <= kHouseRows; ++y) {
      if (c.Cell(x, y) == code) return {x, y};
    }
  }
  // {0, 0} is outside the 1-based grid and marks "not on the map".
  return {0, 0};
}

// Moves the item with `code` to a square, leaving floor behind.
void MoveItem(MasterCase& c, int code, int x, int y) {
  // The old square is cleared before the new one is written, so moving an item onto its own square
  // still leaves it there. Whatever stood on the target square is overwritten.
  const auto [oldX, oldY] = Find(c, code);
  c.Cell(oldX, oldY) = 0;
  c.Cell(x, y) = code;
}

// A floor square of `room` that no item holds.
std::pair<int, int> FreeSquareIn(const MasterCase& c, const Room& room) {
  // A room's rectangle is half-open: x1 and y1 are inside, x2 and y2 are the first squares past
  // it. Room 2 2 55 11 therefore covers columns 2 to 54 and rows 2 to 10.
  for (int x = room.x1; x < room.x2; ++x) {
    for (int y = room.y1; y < room.y2; ++y) {
      if (c.Cell(x, y) == 0) return {x, y};
    }
  }
  return {0, 0};
}

// Matches a fragment, not a whole line, so an expected text can leave out the numbers it cannot
// predict.
bool Mentions(const std::vector<std::string>& faults, const std::string& text) {
  for (const std::string& fault : faults) {
    if (fault.find(text) != std::string::npos) return true;
  }
  return false;
}

// One hand-made fault. breakIt may change the legend as well as the case, and expected is called
// after the break so it can read the broken case.
struct Broken {
  const char* what;
  std::function<void(HouseLegend&, MasterCase&)> breakIt;
  // For example, after killer = victim = 4 it yields "the killer is the victim (4)".
  std::function<std::string(const MasterCase&)> expected;  // text a named fault contains
};

TEST(CaseCheck, HandBrokenCasesAreRejectedWithTheirFault) {
  const Broken cases[] = {
      {"killer is the victim", [](HouseLegend&, MasterCase& c) { c.killer = c.victim; },
       [](const MasterCase& c) {
         return "the killer is the victim (" + std::to_string(c.victim) + ")";
       }},
      {"murder location outside the murder room",
       [](HouseLegend& legend, MasterCase& c) {
         // Room numbers are 1-based and legend.rooms is 0-based, hence the other - 1 below. The
         // room picked is 2 when the murder happened in room 1, and room 1 otherwise.
         const int other = c.murderRoom == 1 ? 2 : 1;
         const auto [x, y] = FreeSquareIn(c, legend.rooms[other - 1]);
         MoveItem(c, kMurderLocationCode, x, y);
       },
       [](const MasterCase& c) {
         return "lies outside the murder room " + std::to_string(c.murderRoom);
       }},
      {"weapon in a sealed room",
       [](HouseLegend& legend, MasterCase& c) {
         // Wall up every door of the first room and put the weapon inside it.
         const Room room = legend.rooms[0];
         // Walks the ring one square outside the half-open rectangle, from x1 - 1 to x2 inclusive.
         // Each ring square becomes wall in both the legend grid and the case map, so the two
         // agree. Inside() skips squares off the grid.
         for (int x = room.x1 - 1; x <= room.x2; ++x) {
           for (int y = room.y1 - 1; y <= room.y2; ++y) {
             if (!room.Contains(x, y) && HouseGrid::Inside(x, y)) {
               legend.grid.SetWall(x, y, true);
               c.Cell(x, y) = 1;
             }
           }
         }
         const auto [x, y] = FreeSquareIn(c, room);
         // The weapon is object murderWeapon, so its map code is 30 plus that number.
         MoveItem(c, 30 + c.murderWeapon, x, y);
       },
       [](const MasterCase& c) {
         return "object " + std::to_string(c.murderWeapon) + " (the weapon)";
       }},
      {"weapon on the bottom row, which is never looked at",
       [](HouseLegend&, MasterCase& c) {
         // The start square lies on row 21, the bottom row.
         MoveItem(c, 30 + c.murderWeapon, kStartColumn, kStartRow);
       },
       [](const MasterCase&) {
         return std::string("row 21 lies where the look-around never looks");
       }},
      {"suspect on a wall", [](HouseLegend&, MasterCase& c) { MoveItem(c, 13, 1, 10); },
       [](const MasterCase&) {
         return std::string("suspect 3 stands on a wall at column 1, row 10");
       }},
      {"suspect twice",
       [](HouseLegend& legend, MasterCase& c) {
         const auto [x, y] = FreeSquareIn(c, legend.rooms[5]);
         // Writes a second code 14 without clearing the first, so suspect 4 appears twice.
         c.Cell(x, y) = 14;
       },
       [](const MasterCase&) { return std::string("suspect 4 is on the map 2 times, not once"); }},
      {"object missing",
       [](HouseLegend&, MasterCase& c) {
         // Code 37 is object 7; clearing its square leaves it 0 times on the map.
         const auto [x, y] = Find(c, 37);
         c.Cell(x, y) = 0;
       },
       [](const MasterCase&) { return std::string("object 7 is on the map 0 times, not once"); }},
      {"trail on a fresh map",
       [](HouseLegend& legend, MasterCase& c) {
         const auto [x, y] = FreeSquareIn(c, legend.rooms[3]);
         // A newly generated case holds no trail marks, so any code 2 is a fault.
         c.Cell(x, y) = 2;
       },
       [](const MasterCase&) { return std::string("code 2 at"); }},
      {"partner does not name back",
       [](HouseLegend&, MasterCase& c) {
         // Finds the first suspect who is neither victim nor killer, since only those are in alibi
         // pairs. It then points that suspect's partner at the victim, so the partner no longer
         // names them back.
         for (int i = 1; i <= 10; ++i) {
           if (i != c.victim && i != c.killer) {
             c.alibiPartner[c.alibiPartner[i]] = c.victim;
             break;
           }
         }
       },
       [](const MasterCase&) { return std::string("who does not name"); }},
      {"pair claims the murder room",
       [](HouseLegend&, MasterCase& c) {
         for (int i = 1; i <= 10; ++i) {
           if (i != c.victim && i != c.killer) {
             // Both members of the pair now claim the murder room.
             c.alibiRoom[i] = c.alibiRoom[c.alibiPartner[i]] = c.murderRoom;
             break;
           }
         }
       },
       [](const MasterCase&) { return std::string("claims the murder room"); }},
      {"killer claims a pair's room",
       [](HouseLegend&, MasterCase& c) {
         // Index 0 holds the killer's false partner, an innocent suspect whose alibi room the
         // killer now claims as well.
         const int innocent = c.alibiPartner[0];
         c.alibiRoom[c.killer] = c.alibiRoom[innocent];
       },
       [](const MasterCase&) { return std::string("which a pair claims too"); }},
      {"killer has an own partner",
       [](HouseLegend&, MasterCase& c) { c.alibiPartner[c.killer] = c.alibiPartner[0]; },
       [](const MasterCase&) { return std::string("the killer's own alibi partner entry is"); }},
      {"false partner is the killer",
       [](HouseLegend&, MasterCase& c) { c.alibiPartner[0] = c.killer; },
       [](const MasterCase&) { return std::string("the killer's false partner"); }},
      {"weapon already found", [](HouseLegend&, MasterCase& c) { c.foundWeapon = c.murderWeapon; },
       [](const MasterCase&) { return std::string("the weapon is already found"); }},
      {"a state already set", [](HouseLegend&, MasterCase& c) { c.mapSuspectState[4] = 1; },
       [](const MasterCase&) { return std::string("map file: suspect 4 state is not 0"); }},
      {"house open on the left",
       [](HouseLegend& legend, MasterCase&) { legend.grid.SetWall(1, 7, false); },
       [](const MasterCase&) { return std::string("house open on the left at row 7"); }},
  };
  // Every break runs on both houses. The legend and case are rebuilt each time, because breakIt
  // changes them in place.
  for (int house : {1, 2}) {
    for (const Broken& broken : cases) {
      HouseLegend legend = testing::LoadLegend(house);
      CaseRandom random(99);
      MasterCase c;
      ASSERT_EQ(GenerateCase(legend, random, c), "");
      // The case must be sound before the break, so any fault found afterwards comes from the
      // break alone.
      ASSERT_TRUE(CheckCase(legend, c).empty()) << broken.what;
      broken.breakIt(legend, c);
      const std::vector<std::string> faults = CheckCase(legend, c);
      EXPECT_TRUE(Mentions(faults, broken.expected(c)))
          << "house " << house << ", " << broken.what << ": expected \"" << broken.expected(c)
          << "\" in " << ::testing::PrintToString(faults);
    }
  }
}

// Three unrelated faults at once: each must be reported, and none may span several lines.
TEST(CaseCheck, EveryViolationHasItsOwnLine) {
  const HouseLegend legend = testing::LoadLegend(1);
  CaseRandom random(5);
  MasterCase c;
  ASSERT_EQ(GenerateCase(legend, random, c), "");
  c.killer = c.victim;
  // selectedSuspect and foundRoom must be unset on a new case; setting them gives two more faults.
  c.selectedSuspect = 3;
  c.foundRoom = c.murderRoom;
  const std::vector<std::string> faults = CheckCase(legend, c);
  EXPECT_TRUE(Mentions(faults, "the killer is the victim"));
  EXPECT_TRUE(Mentions(faults, "a main suspect is already selected"));
  EXPECT_TRUE(Mentions(faults, "the murder location is already found"));
  for (const std::string& fault : faults) EXPECT_EQ(fault.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace quill
