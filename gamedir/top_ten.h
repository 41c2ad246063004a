// The choice of the ten best detectives, shared by the Hall of Fame and the monthly record (which
// names the detective the Hall of Fame puts first). Header-only: the daily program uses it too.
#pragma once

#include <array>
#include <vector>

#include "gamedir/detective_record.h"
#include "platform/number_text.h"

namespace quill {

inline constexpr int kPlaces = 10;

/// For places 1 to 10, the index of the register record placed there, or -1 for an empty place.
///
/// Places are filled one after another: each takes the unplaced detective with the most points
/// not above the previous place's points (the ceiling), so among equal points the highest
/// record number comes first. Free slots and negative points are never placed.
inline std::array<int, kPlaces> ChooseTopTen(const std::vector<DetectiveRecord>& records) {
  std::array<int, kPlaces> places{};
  places.fill(-1);
  std::vector<bool> placed(records.size(), false);
  double ceiling = 100000000;
  for (int& place : places) {
    double best = 0;
    int chosen = -1;
    for (std::size_t r = 0; r < records.size(); ++r) {
      if (IsFreeSlot(records[r]) || placed[r]) continue;
      const double points = NumberValue(records[r].points);
      if (points >= best && points <= ceiling) {
        chosen = static_cast<int>(r);
        best = points;
      }
    }
    ceiling = best;
    if (chosen < 0) {
      ceiling = 0;
      continue;
    }
    placed[static_cast<std::size_t>(chosen)] = true;
    place = chosen;
  }
  return places;
}

/// Where record `index` stands in the order the Hall of Fame places detectives (most points
/// first, among equal points the highest record number first), counting every taken slot:
/// 1 for the leader. A detective with negative points stands after all who could be placed.
inline int StandingOf(const std::vector<DetectiveRecord>& records, std::size_t index) {
  const double own = NumberValue(records[index].points);
  int standing = 1;
  for (std::size_t r = 0; r < records.size(); ++r) {
    if (r == index || IsFreeSlot(records[r])) continue;
    const double points = NumberValue(records[r].points);
    if (points > own || (points == own && r > index)) ++standing;
  }
  return standing;
}

}  // namespace quill
