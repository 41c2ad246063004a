// One case of the day as the daily program writes it: the master case file "caseN.mas" and the
// master map file "cordN.mas" that the game copies for each detective.
//
// Case file (text, one value per line, CR LF, numbers as " 7 "), 50 values:
//   1 victim  2 killer  3 murderRoom  4 murderWeapon  5-15 alibiPartner 0..10
//   16-27 alibiRoom 1..12  28 selectedSuspect  29 foundRoom  30 foundWeapon
//   31-50 for i = 1..10: suspectState i, objectState i
// Map file, 1175 values: the same 20 states, then the cell code of every square column by column
// (x = 1..55 outer, y = 1..21 inner): 0 floor, 1 wall, 11-20 suspect 1-10, 31-40 object 1-10,
// 99 the murder location.
#pragma once

#include <array>
#include <string>

#include "daily/house.h"

namespace quill {

inline constexpr int kSuspects = 10;
inline constexpr int kObjects = 10;
inline constexpr int kMurderLocationCode = 99;

struct MasterCase {
  int victim = 0;
  int killer = 0;
  int murderRoom = 0;
  int murderWeapon = 0;
  std::array<int, 11> alibiPartner{};  ///< [0] the killer's false partner, [i] suspect i's
  std::array<int, 13> alibiRoom{};     ///< [1..12]; [0] unused
  int selectedSuspect = 0;
  int foundRoom = 0;
  int foundWeapon = 0;
  std::array<int, 11> suspectState{};     ///< [1..10] from the case file
  std::array<int, 11> objectState{};      ///< [1..10] from the case file
  std::array<int, 11> mapSuspectState{};  ///< [1..10] from the map file
  std::array<int, 11> mapObjectState{};   ///< [1..10] from the map file
  /// Cell codes, indexed [(y-1)*55 + (x-1)].
  std::array<int, kHouseColumns * kHouseRows> cells{};

  int& Cell(int x, int y) { return cells[(y - 1) * kHouseColumns + (x - 1)]; }
  int Cell(int x, int y) const { return cells[(y - 1) * kHouseColumns + (x - 1)]; }
};

std::string FormatCaseFile(const MasterCase& masterCase);
std::string FormatMapFile(const MasterCase& masterCase);

/// Reads the two files of a case. Returns "" or what keeps them from being read (too few
/// values, a value that is not a whole number), naming the file.
std::string ParseCaseFiles(const std::string& caseText, const std::string& mapText,
                           MasterCase& masterCase);

}  // namespace quill
