// The case, map and legend files as text: parsed whole into a value before anything of the game
// changes (a bad file never leaves a half-loaded case), and the case and map files written back.
//
//   case file  50 values: victim, killer, murderRoom, murderWeapon (1..10, 1..10, 1..30, 1..10),
//              alibiPartner 0..10 (each 0..10), alibiRoom 1..12 (1..10 each 0..30), selectedSuspect
//              (0..10), foundRoom (0..30), foundWeapon (0..10), then for i = 1..10
//              suspectState i, objectState i (each 0..2)
//   map file   1175 values: the 20 states as above (they replace the case file's), then the cell
//              codes column by column: for x = 1..55, for y = 1..21 (codes of cell::IsValid)
//   legend     1305 values: a 55 × 21 grid (skipped), then for rooms 1..30: name, x1, y1, x2, y2
// Errors: 62 the file ends early, 13 a value that is no whole number, 9 a value out of range.
#pragma once

#include <array>
#include <string>

#include "game/game_state.h"

namespace quill {

/// The room names and rectangles of a legend file, entries 1..30.
struct Legend {
  std::array<std::string, 31> roomName;
  std::array<std::array<int, 4>, 31> roomRect{};
};

/// Reads a case file. Returns 0 or an error number.
int ParseCaseFile(const std::string& text, CaseData& caseData);
/// Reads a map file: its states into `caseData`, its cells into `map` (row 22 becomes wall).
int ParseMapFile(const std::string& text, CaseData& caseData, HouseMap& map);
/// Reads a legend file. Returns 0 or an error number.
int ParseLegendFile(const std::string& text, Legend& legend);

/// The texts written for a case and its map.
std::string CaseFileText(const CaseData& caseData);
std::string MapFileText(const CaseData& caseData, const HouseMap& map);

}  // namespace quill
