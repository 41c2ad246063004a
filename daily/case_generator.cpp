#include "daily/case_generator.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quill {
namespace {

using Square = std::pair<int, int>;

template <typename T>
void Shuffle(std::vector<T>& items, CaseRandom& random) {
  // Fisher-Yates with the portable draw, so a seed means the same day everywhere.
  for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) {
    std::swap(items[i], items[DrawNumber(random, 0, i)]);
  }
}

}  // namespace

int DrawNumber(CaseRandom& random, int low, int high) {
  const std::uint64_t span = static_cast<std::uint64_t>(high - low) + 1;
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = CaseRandom::max() - CaseRandom::max() % span;
  std::uint64_t value = random();
  while (value >= limit) value = random();
  return low + static_cast<int>(value % span);
}

std::string GenerateCase(const HouseLegend& legend, CaseRandom& random, MasterCase& result) {
  MasterCase c;
  // Squares where a suspect, an object or the murder location may go: floor the detective can
  // walk to, inside the area the look-around covers (it skips row 1, row 21 and column 1).
  const std::vector<bool> reached = ReachableSquares(legend.grid);
  std::vector<Square> usable;
  for (int x = 1; x <= kHouseColumns; ++x) {
    for (int y = 1; y <= kHouseRows; ++y) {
      c.Cell(x, y) = legend.grid.IsWall(x, y) ? 1 : 0;
      if (c.Cell(x, y) == 0 && SquareCanBeSeen(x, y) &&
          reached[(y - 1) * kHouseColumns + (x - 1)]) {
        usable.emplace_back(x, y);
      }
    }
  }
  if (usable.size() < static_cast<size_t>(kSuspects + kObjects + 1)) {
    return "the house has too few floor squares to place a case";
  }
  std::vector<int> murderRooms;
  for (int r = 1; r <= static_cast<int>(legend.rooms.size()); ++r) {
    const Room& room = legend.rooms[r - 1];
    if (std::any_of(usable.begin(), usable.end(),
                    [&room](const Square& s) { return room.Contains(s.first, s.second); })) {
      murderRooms.push_back(r);
    }
  }
  if (murderRooms.empty() || legend.rooms.size() < 6) {
    return "the house has too few rooms to place a case";
  }

  c.victim = DrawNumber(random, 1, kSuspects);
  c.killer = DrawNumber(random, 1, kSuspects - 1);
  if (c.killer >= c.victim) ++c.killer;
  c.murderWeapon = DrawNumber(random, 1, kObjects);
  c.murderRoom = murderRooms[DrawNumber(random, 0, static_cast<int>(murderRooms.size()) - 1)];

  // The eight others pair up; each pair names one room, the pairs different rooms, none of them
  // the murder room. The killer names one more room that no pair claims and a partner from the
  // innocent, whose own story names somebody else.
  std::vector<int> innocent;
  for (int i = 1; i <= kSuspects; ++i) {
    if (i != c.victim && i != c.killer) innocent.push_back(i);
  }
  Shuffle(innocent, random);
  std::vector<int> rooms;
  for (int r = 1; r <= static_cast<int>(legend.rooms.size()); ++r) {
    if (r != c.murderRoom) rooms.push_back(r);
  }
  Shuffle(rooms, random);
  for (size_t pair = 0; pair < innocent.size() / 2; ++pair) {
    const int a = innocent[2 * pair];
    const int b = innocent[2 * pair + 1];
    c.alibiPartner[a] = b;
    c.alibiPartner[b] = a;
    c.alibiRoom[a] = c.alibiRoom[b] = rooms[pair];
  }
  c.alibiPartner[c.killer] = 0;
  c.alibiPartner[0] = innocent[DrawNumber(random, 0, static_cast<int>(innocent.size()) - 1)];
  c.alibiRoom[c.killer] = rooms[innocent.size() / 2];
  // The victim is never questioned; he or she was in the murder room.
  c.alibiPartner[c.victim] = 0;
  c.alibiRoom[c.victim] = c.murderRoom;

  // The murder location first (it must fall inside its room), then everybody and everything.
  Shuffle(usable, random);
  const Room& murderRoom = legend.rooms[c.murderRoom - 1];
  const auto spot = std::find_if(usable.begin(), usable.end(), [&murderRoom](const Square& s) {
    return murderRoom.Contains(s.first, s.second);
  });
  c.Cell(spot->first, spot->second) = kMurderLocationCode;
  usable.erase(spot);
  for (int i = 1; i <= kSuspects; ++i) c.Cell(usable[i - 1].first, usable[i - 1].second) = 10 + i;
  for (int i = 1; i <= kObjects; ++i) {
    const Square& s = usable[kSuspects + i - 1];
    c.Cell(s.first, s.second) = 30 + i;
  }
  result = c;
  return "";
}

}  // namespace quill
