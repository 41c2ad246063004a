// The readable plan of a house (data/houseN.plan), drawn once by hand, from which the build makes
// the house picture and the legend, so that the picture's walls and the grid's walls agree.
//
// Plan file (text):
//   "#" to the end of a line outside the map is a comment; blank lines are ignored.
//   title: <name of the house>
//   walls: <fore> <back>      colours of the walls in the picture (PC colours 0-15, 0-7)
//   names: <fore> <back>      colours of the room names written on the floors
//   map:                      then exactly 21 lines of 55 characters, then "end":
//                             "#" wall, "+" door (a floor square in a wall line), " " floor,
//                             a letter: a floor square that labels the room it lies in
//   rooms:                    then one line per room, in legend order, then "end":
//                             <label> <name> <x1> <y1> <x2> <y2>
//                             a "|" in the name marks where the map may break a word that is
//                             wider than the room ("Con|serv|atory"); it is not part of the name
// Each room is the rectangle x1 <= x < x2, y1 <= y < y2; it must be exactly the floor area around
// its label (bounded by walls and doors), so every floor square but the doors lies in one room.
#pragma once

#include <string>
#include <vector>

#include "daily/house.h"
#include "platform/color.h"

namespace quill {

/// In a room's name on the plan: where the map may break a word too wide for the room.
inline constexpr char kWordBreak = '|';

struct PlanRoom {
  char label = ' ';
  Room room;               ///< its name without the marks
  std::string markedName;  ///< the name with its "|" marks, as the plan gives it
};

struct HousePlan {
  std::string title;
  Color wallFore = LightGray;
  Color wallBack = Black;
  Color nameFore = DarkGray;
  Color nameBack = Black;
  std::vector<std::string> map;  ///< 21 rows of 55 characters
  std::vector<PlanRoom> rooms;

  char At(int x, int y) const { return map[y - 1][x - 1]; }
  bool IsWall(int x, int y) const { return HouseGrid::Inside(x, y) && At(x, y) == '#'; }
  bool IsDoor(int x, int y) const { return HouseGrid::Inside(x, y) && At(x, y) == '+'; }
};

/// Reads a plan. Returns "" or a description of the first thing wrong with its form.
std::string ParsePlan(const std::string& text, HousePlan& plan);

/// Checks that a parsed plan makes a playable house: closed on the left, right and top, the start
/// square on the floor, every floor square reachable on foot, 30 rooms whose rectangles are the
/// floor areas of their labels, names that fit the alibi table and that the house picture can
/// write on their floors. One line per fault.
std::vector<std::string> CheckPlan(const HousePlan& plan);

/// The legend (grid and rooms) that the plan describes.
HouseLegend LegendFromPlan(const HousePlan& plan);

/// Longest room name: the alibi screen shows it from column 30 up to the table's frame.
inline constexpr size_t kLongestRoomName = 24;

}  // namespace quill
