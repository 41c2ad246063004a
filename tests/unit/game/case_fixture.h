// Case, map and legend files for the case tests: a small fresh case on an open floor.
#pragma once

#include <string>

#include "game/case_format.h"
#include "game/game_state.h"
#include "unit/game/game_directory.h"

namespace quill {

/// A fresh case as the day's program writes it: nothing found, nothing seen.
inline CaseData FreshCase(int victim = 3, int killer = 7) {
  CaseData c;
  c.victim = victim;
  c.killer = killer;
  c.murderRoom = 12;
  c.murderWeapon = 5;
  c.alibiPartner = {2, 2, 1, 0, 5, 4, 8, 0, 6, 10, 9};
  for (int i = 1; i <= 10; ++i) c.alibiRoom[i] = i;
  return c;
}

/// Walls round the edge, suspect 1 at (10, 5), object 2 at (40, 7), the murder location at
/// (33, 9).
inline HouseMap FreshMap() {
  HouseMap map;
  for (int x = 1; x <= kMapColumns; ++x) {
    map.Set(x, 1, cell::kWall);
    map.Set(x, kMapRows, x == 28 ? cell::kFloor : cell::kWall);
  }
  map.Set(10, 5, 11);
  map.Set(40, 7, 32);
  map.Set(33, 9, cell::kMurderLocation);
  return map;
}

/// A legend: the grid (ignored by the game), then `rooms` rooms "Room n".
inline std::string LegendText(int rooms = 30) {
  std::string text;
  for (int i = 0; i < kMapColumns * kMapRows; ++i) text += " 0 \r\n";
  for (int room = 1; room <= rooms; ++room)
    text += "Room " + std::to_string(room) + " \r\n 1 \r\n 1 \r\n 2 \r\n 2 \r\n";
  return text;
}

/// Master files of cases 1..cases (the victim of case n is suspect n) and both legends.
inline void WriteMasters(int cases) {
  for (int n = 1; n <= cases; ++n) {
    const CaseData c = FreshCase(n, n == 7 ? 1 : 7);
    WriteText("case" + std::to_string(n % 10) + ".mas", CaseFileText(c));
    WriteText("cord" + std::to_string(n % 10) + ".mas", MapFileText(c, FreshMap()));
  }
  WriteText("murder1.leg", LegendText());
  WriteText("murder2.leg", LegendText());
}

}  // namespace quill
