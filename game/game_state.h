// The game's shared state for one visit: the detective's record, the current case, the house map
// and the values the panel, the movement and the killer share. One Game lives for the visit; the
// game's routines take it with the Door.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "game/search_type.h"
#include "gamedir/detective_record.h"
#include "gamedir/visit_locks.h"
#include "platform/clock.h"
#include "platform/console_model.h"

namespace quill {

struct Door;

inline constexpr int kMapColumns = 55;  // playing area: columns 1..55
inline constexpr int kMapRows = 21;     // playing area: rows 1..21

/// Fixed name tables, entries 1..10 (entry 0 unused).
inline constexpr std::array<const char*, 11> SuspectName = {
    "",      "Ambrose", "Beryl", "Cyril", "Delia", "Emil",
    "Flora", "Giles",   "Hazel", "Ivor",  "Nadia"};
inline constexpr std::array<const char*, 11> WeaponName = {
    "", "Axe", "Gun", "Knife", "Poison", "Rope", "Lamp", "Sword", "Pipe", "Ashtray", "Poker"};
/// What the detective has done about a suspect. The numbers are the digits the case and map files
/// store, so files written by earlier visits read back the same.
enum class SuspectState {
  Unseen = 0,
  Seen = 1,  ///< noticed, or questioning declined
  SpokenTo = 2,
};

/// What the detective has done about an object; the numbers are stored like a suspect's.
enum class ObjectState {
  Unseen = 0,
  Seen = 1,  ///< noticed, or picking up declined
  Inspected = 2,
};

/// What the look-around met last: a suspect, an object or the murder location seen, then whether
/// the detective may question the suspect or inspect the object on the spot.
enum class EncounterKind {
  None = 0,
  SuspectSeen = 1,
  ObjectSeen = 2,
  MurderLocationSeen = 3,
  MayQuestion = 4,
  MayInspect = 5,
};

/// The state of the current case (case file and the states of the map file).
struct CaseData {
  int victim = 0;
  int killer = 0;
  int murderRoom = 0;
  int murderWeapon = 0;
  std::array<int, 11> alibiPartner{};  ///< entries 0..10; 0 = the killer's claimed partner
  std::array<int, 13> alibiRoom{};     ///< entries 1..12 (11 and 12 carried along unused)
  int selectedSuspect = 0;
  int foundRoom = 0;
  int foundWeapon = 0;
  std::array<SuspectState, 11> suspectState{};  ///< entries 1..10
  std::array<ObjectState, 11> objectState{};    ///< entries 1..10
};

/// Cell codes of the house map.
namespace cell {
inline constexpr int kFloor = 0;
inline constexpr int kWall = 1;
inline constexpr int kTrail = 2;
inline constexpr int kFirstSuspect = 11;  // 11..20: suspect code - 10
inline constexpr int kLastSuspect = 20;
inline constexpr int kFirstObject = 31;  // 31..40: object code - 30
inline constexpr int kLastObject = 40;
inline constexpr int kMurderLocation = 99;
/// True for a code the map may hold.
constexpr bool IsValid(int code) {
  return code == kFloor || code == kWall || code == kTrail ||
         (code >= kFirstSuspect && code <= kLastSuspect) ||
         (code >= kFirstObject && code <= kLastObject) || code == kMurderLocation;
}
}  // namespace cell

/// The house map: columns 0..60 by rows 0..22, playing area 1..55 × 1..21. Squares outside the
/// playing area read as wall whatever was stored, so no move or look can leave the house.
class HouseMap {
 public:
  int At(int x, int y) const {
    if (x < 1 || x > kMapColumns || y < 1 || y > kMapRows) return cell::kWall;
    return cells_[x][y];
  }
  void Set(int x, int y, int code) {
    if (x >= 0 && x <= 60 && y >= 0 && y <= 22) cells_[x][y] = code;
  }

 private:
  std::array<std::array<int, 23>, 61> cells_{};
};

/// The day's play ends when the case number reaches 9: a day holds 1 to 8 cases.
inline constexpr int kLastCaseOfDay = 8;

struct Game {
  /// A visit that begins now, on the door's clock.
  explicit Game(Door& doorSession);

  Door& door;
  /// The clock's reading when the visit began. The whole visit is played on that day: the house
  /// and the dates it writes stay those of the day whose cases it plays, also when midnight
  /// passes during the visit.
  ClockReading visitDay;
  /// The day the visit plays: visitDay's date, or on a league board ("league.cfg") the league's
  /// day (visitDay's date in UTC), so every member plays the same house and cases at the same
  /// moment. It decides the house, the day's first visit and the day played the register keeps;
  /// clock times shown to the caller stay visitDay's.
  ClockReading playDay;
  int casesPerDay = 3;
  DetectiveRecord record;  ///< the current detective, written back whole
  int recordNumber = 0;    ///< slot 1..50 in the register
  /// Held for the whole visit: the game open, and the slot being played once it is known.
  VisitLocks visits;
  CaseData caseData;
  HouseMap houseMap;
  std::array<std::string, 31> roomName;            ///< entries 1..30 from the legend file
  std::array<std::array<int, 4>, 31> roomRect{};  ///< x1, y1, x2, y2 per room
  /// What the house picture writes on each square of the map area, [x][y] (the room names on
  /// the floors are what matters): the trail leaves a letter of a name standing.
  std::array<std::array<Cell, kMapRows + 1>, kMapColumns + 1> housePicture{};
  int detX = 28;
  int detY = 21;
  int movesMade = 0;
  SearchType searchType = SearchType::Move1Search7;
  int searchRange = SearchRangeOf(SearchType::Move1Search7);
  std::string careerTitle;
  int killerAllowance = 0;
  int currentItem = 0;
  EncounterKind encounterKind = EncounterKind::None;
  /// The suspect the detective declined to question while he still stands beside him (0: none):
  /// he is not asked again until he has stepped away.
  int declinedBeside = 0;
  bool caseOver = false;
  /// The killer's dice; seeded from QUILLMOOR_SEED when set, so a game can be replayed.
  std::mt19937 random;
};

/// A text of 77 blanks, used to clear a screen row.
inline const std::string BlankLine(77, ' ');

}  // namespace quill
