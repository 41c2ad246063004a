/*
 * Checks a master case against the legend of its house and collects every fault as a message in
 * one list instead of stopping at the first. CheckCase runs CheckHouse first, then the checks on
 * victim, killer, room and weapon, then CheckAlibis, CheckStates and CheckMap in that order, all
 * appending to the same vector. An empty list means nothing was found. The map is read through the
 * case's cell codes: 0 floor, 1 wall, 11 upward suspects, 31 upward objects, and the
 * murder-location code. These are compared square by square with the legend's grid, the squares
 * reachable on foot and the area the look-around covers.
 */
#include "daily/case_check.h"

#include <map>
#include <set>

namespace quill {
namespace {

// x is the column and y the row, both 1-based as the map loops pass them.
std::string Square(int x, int y) {
  return "column " + std::to_string(x) + ", row " + std::to_string(y);
}

bool IsSuspect(int value) {
  return value >= 1 && value <= kSuspects;
}
// Rooms are 1-based positions in legend.rooms, so 0 and any value past the list's size are not
// rooms.
bool IsRoom(const HouseLegend& legend, int value) {
  return value >= 1 && value <= static_cast<int>(legend.rooms.size());
}

// Only innocent suspects are walked here. The killer's entries and the false partner kept in slot
// 0 of alibiPartner are checked after the loop, and the victim's entries are not looked at.
void CheckAlibis(const HouseLegend& legend, const MasterCase& c, std::vector<std::string>& faults) {
  const int victim = c.victim;
  const int killer = c.killer;
  std::map<int, int> roomOfPair;  // room -> first suspect of the pair that claims it
  for (int i = 1; i <= kSuspects; ++i) {
    if (i == victim || i == killer) continue;
    const std::string who = "suspect " + std::to_string(i);
    const int partner = c.alibiPartner[i];
    const int room = c.alibiRoom[i];
    // The three partner faults exclude each other. A partner that fails the first test is not
    // looked up in alibiPartner, which keeps a bad number from being used as an index.
    if (!IsSuspect(partner) || partner == i || partner == victim || partner == killer) {
      faults.push_back(who + " has no proper alibi partner (" + std::to_string(partner) + ")");
    } else if (c.alibiPartner[partner] != i) {
      faults.push_back(who + " names suspect " + std::to_string(partner) + ", who does not name " +
                       who + " in turn");
    } else if (c.alibiRoom[partner] != room) {
      faults.push_back(who + " and suspect " + std::to_string(partner) + " name different rooms");
    }
    // The room is checked even after a partner fault, so one suspect can earn two lines. A room
    // that is no room ends the checks for that suspect.
    if (!IsRoom(legend, room)) {
      faults.push_back(who + " claims no room of the house (" + std::to_string(room) + ")");
      continue;
    }
    if (room == c.murderRoom) faults.push_back(who + " claims the murder room");
    // A mutual pair is recorded only once, under its lower number. With 2 and 5 naming each other
    // and room 7, i=2 records room 7 and i=5 skips. If 3 and 6 also claim room 7, i=3 fails to add
    // it, and the fault reads "suspects 2 and 3 claim room 7".
    if (IsSuspect(partner) && partner < i && c.alibiPartner[partner] == i) continue;
    const auto [place, added] = roomOfPair.emplace(room, i);
    if (!added) {
      faults.push_back("suspects " + std::to_string(place->second) + " and " + std::to_string(i) +
                       " claim room " + std::to_string(room) + " in different pairs");
    }
  }
  // This is skipped when the killer is not a suspect, so an out-of-range number never indexes the
  // alibi arrays.
  if (IsSuspect(killer)) {
    if (c.alibiPartner[killer] != 0) {
      faults.push_back("the killer's own alibi partner entry is " +
                       std::to_string(c.alibiPartner[killer]) + ", not 0");
    }
    const int room = c.alibiRoom[killer];
    if (!IsRoom(legend, room)) {
      faults.push_back("the killer claims no room of the house (" + std::to_string(room) + ")");
    } else if (roomOfPair.count(room) != 0) {
      faults.push_back("the killer claims room " + std::to_string(room) +
                       ", which a pair claims too");
    }
  }
  // Slot 0 of alibiPartner holds the partner the killer falsely names.
  const int falsePartner = c.alibiPartner[0];
  if (!IsSuspect(falsePartner) || falsePartner == killer || falsePartner == victim) {
    faults.push_back("the killer's false partner (" + std::to_string(falsePartner) +
                     ") is not a suspect other than the killer and the victim");
  }
}

// In a fresh case every progress field is 0, both the case file's suspect and object states and
// the map file's copies.
void CheckStates(const MasterCase& c, std::vector<std::string>& faults) {
  if (c.selectedSuspect != 0) faults.push_back("a main suspect is already selected");
  if (c.foundRoom != 0) faults.push_back("the murder location is already found");
  if (c.foundWeapon != 0) faults.push_back("the weapon is already found");
  for (int i = 1; i <= kSuspects; ++i) {
    const std::string n = std::to_string(i);
    if (c.suspectState[i] != 0) faults.push_back("case file: suspect " + n + " state is not 0");
    if (c.objectState[i] != 0) faults.push_back("case file: object " + n + " state is not 0");
    if (c.mapSuspectState[i] != 0) faults.push_back("map file: suspect " + n + " state is not 0");
    if (c.mapObjectState[i] != 0) faults.push_back("map file: object " + n + " state is not 0");
  }
}

void CheckMap(const HouseLegend& legend, const MasterCase& c, std::vector<std::string>& faults) {
  const std::vector<bool> reached = ReachableSquares(legend.grid);
  std::map<int, std::vector<std::pair<int, int>>> places;  // code -> squares
  for (int x = 1; x <= kHouseColumns; ++x) {
    for (int y = 1; y <= kHouseRows; ++y) {
      const int code = c.Cell(x, y);
      const bool wall = legend.grid.IsWall(x, y);
      // Codes 0 and 1 must agree with the grid in both directions; either way they place nothing.
      if (code == 1) {
        if (!wall) faults.push_back("wall at " + Square(x, y) + " where the house has floor");
        continue;
      }
      if (code == 0) {
        if (wall) faults.push_back("floor at " + Square(x, y) + " where the house has a wall");
        continue;
      }
      // Any other code must be a suspect, an object or the murder location. Anything else is
      // reported, and its square is left out of the counts below.
      const bool known = (code >= 11 && code <= 10 + kSuspects) ||
                         (code >= 31 && code <= 30 + kObjects) || code == kMurderLocationCode;
      if (!known) {
        faults.push_back("code " + std::to_string(code) + " at " + Square(x, y) +
                         " is not a code of a fresh map");
        continue;
      }
      places[code].emplace_back(x, y);
      // The murder-location code is tested first, so its value may lie anywhere. The suspect
      // branch relies on suspect codes staying below 30.
      const std::string what = code == kMurderLocationCode ? std::string("the murder location")
                               : code < 30                 ? "suspect " + std::to_string(code - 10)
                               : code - 30 == c.murderWeapon
                                   ? "object " + std::to_string(code - 30) + " (the weapon)"
                                   : "object " + std::to_string(code - 30);
      if (wall) {
        faults.push_back(what + " stands on a wall at " + Square(x, y));
      } else if (!reached[(y - 1) * kHouseColumns + (x - 1)]) {
        faults.push_back(what + " at " + Square(x, y) + " cannot be reached on foot");
      }
      // This test is independent of the two above, so a piece on a wall outside the look-around
      // area gets two faults.
      if (!SquareCanBeSeen(x, y)) {
        faults.push_back(what + " at " + Square(x, y) + " lies where the look-around never looks");
      }
    }
  }
  auto once = [&](int code, const std::string& what) {
    // count() guards the lookup so that places[] does not insert an entry for a missing code. A
    // missing piece is reported as 0 times.
    const size_t count = places.count(code) ? places[code].size() : 0;
    if (count != 1) {
      faults.push_back(what + " is on the map " + std::to_string(count) + " times, not once");
    }
  };
  for (int i = 1; i <= kSuspects; ++i) once(10 + i, "suspect " + std::to_string(i));
  for (int i = 1; i <= kObjects; ++i) once(30 + i, "object " + std::to_string(i));
  once(kMurderLocationCode, "the murder location");
  // This is guarded so that a bad murder room never indexes legend.rooms. Every recorded location
  // is tested, including duplicates already reported above.
  if (places.count(kMurderLocationCode) && IsRoom(legend, c.murderRoom)) {
    const Room& room = legend.rooms[c.murderRoom - 1];
    for (const auto& [x, y] : places[kMurderLocationCode]) {
      if (!room.Contains(x, y)) {
        faults.push_back("the murder location at " + Square(x, y) +
                         " lies outside the murder room " + std::to_string(c.murderRoom) + " (" +
                         room.name + ")");
      }
    }
  }
}

}  // namespace

// Only the left and right columns of every row and the top row are required to be walls. The start
// square must be floor, and the room count must equal kRoomCount.
std::vector<std::string> CheckHouse(const HouseLegend& legend) {
  std::vector<std::string> faults;
  for (int y = 1; y <= kHouseRows; ++y) {
    if (!legend.grid.IsWall(1, y))
      faults.push_back("house open on the left at row " + std::to_string(y));
    if (!legend.grid.IsWall(kHouseColumns, y)) {
      faults.push_back("house open on the right at row " + std::to_string(y));
    }
  }
  for (int x = 1; x <= kHouseColumns; ++x) {
    if (!legend.grid.IsWall(x, 1))
      faults.push_back("house open at the top at column " + std::to_string(x));
  }
  if (legend.grid.IsWall(kStartColumn, kStartRow)) faults.push_back("the start square is a wall");
  if (legend.rooms.size() != static_cast<size_t>(kRoomCount)) {
    faults.push_back("the legend has " + std::to_string(legend.rooms.size()) + " rooms, not 30");
  }
  return faults;
}

// All checks run even after earlier faults. The helpers guard their own indexes, so a case with a
// bad victim or killer still gets its alibis and map checked.
std::vector<std::string> CheckCase(const HouseLegend& legend, const MasterCase& c) {
  std::vector<std::string> faults = CheckHouse(legend);
  if (!IsSuspect(c.victim))
    faults.push_back("victim " + std::to_string(c.victim) + " is not a suspect");
  if (!IsSuspect(c.killer))
    faults.push_back("killer " + std::to_string(c.killer) + " is not a suspect");
  if (c.killer == c.victim)
    faults.push_back("the killer is the victim (" + std::to_string(c.victim) + ")");
  if (!IsRoom(legend, c.murderRoom)) {
    faults.push_back("murder room " + std::to_string(c.murderRoom) + " is not a room of the house");
  }
  if (c.murderWeapon < 1 || c.murderWeapon > kObjects) {
    faults.push_back("murder weapon " + std::to_string(c.murderWeapon) + " is not an object");
  }
  CheckAlibis(legend, c, faults);
  CheckStates(c, faults);
  CheckMap(legend, c, faults);
  return faults;
}

}  // namespace quill
