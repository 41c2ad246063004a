/*
 * Reads and writes the legend's text form and searches the grid. Text is split into values, read
 * into a wall grid and 30 rooms, or written back in the same column-by-column order, so a legend
 * written and then read gives the same grid.
 */
#include "daily/house.h"

#include <cstdlib>
#include <deque>

#include "platform/text.h"

namespace quill {

// Off-grid squares read as wall, so neighbour searches may step past the edge; storage is row by
// row.
bool HouseGrid::IsWall(int x, int y) const {
  if (!Inside(x, y)) return true;
  return walls_[(y - 1) * kHouseColumns + (x - 1)];
}

void HouseGrid::SetWall(int x, int y, bool wall) {
  if (Inside(x, y)) walls_[(y - 1) * kHouseColumns + (x - 1)] = wall;
}

std::string IntegerText(int value) {
  return (value < 0 ? "-" : " ") + std::to_string(std::abs(value));
}

std::vector<std::string> SplitValues(const std::string& text) {
  std::vector<std::string> values;
  std::string current;
  bool pending = false;
  // Each comma or line end closes a value, even an empty one ("1,,0" gives three); a final line
  // end adds none, pending then being false.
  auto finish = [&] {
    values.emplace_back(Trimmed(current));
    current.clear();
    pending = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Only a CR right before LF is skipped; a lone CR stays in the value.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n' || c == ',') {
      finish();
    } else {
      current += c;
      pending = true;
    }
  }
  if (pending) finish();
  return values;
}

// An optional sign, then digits only, with no blanks, so values must come trimmed as SplitValues
// gives them; "", "-" and magnitudes past 1000000000 give false.
bool ParseInteger(const std::string& value, int& number) {
  size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  if (i == value.size()) return false;
  long long result = 0;
  for (; i < value.size(); ++i) {
    if (value[i] < '0' || value[i] > '9') return false;
    result = result * 10 + (value[i] - '0');
    if (result > 1000000000) return false;
  }
  number = static_cast<int>(negative ? -result : result);
  return true;
}

std::string FormatLegend(const HouseLegend& legend) {
  std::string text;
  auto line = [&text](const std::string& value) { text += value + "\r\n"; };
  for (int x = 1; x <= kHouseColumns; ++x) {
    for (int y = 1; y <= kHouseRows; ++y) line(IntegerText(legend.grid.IsWall(x, y) ? 1 : 0) + " ");
  }
  for (const Room& room : legend.rooms) {
    line(room.name);
    for (int value : {room.x1, room.y1, room.x2, room.y2}) line(IntegerText(value) + " ");
  }
  return text;
}

std::string ParseLegend(const std::string& text, HouseLegend& legend) {
  const std::vector<std::string> values = SplitValues(text);
  const size_t gridValues = kHouseColumns * kHouseRows;
  const size_t needed = gridValues + kRoomCount * 5;
  // At least 1155 + 30 * 5 = 1305 values are needed; any beyond them are ignored.
  if (values.size() < needed) {
    return "legend holds " + std::to_string(values.size()) + " values, " + std::to_string(needed) +
           " needed";
  }
  size_t next = 0;
  for (int x = 1; x <= kHouseColumns; ++x) {
    for (int y = 1; y <= kHouseRows; ++y) {
      int code = 0;
      if (!ParseInteger(values[next], code) || (code != 0 && code != 1)) {
        return "legend value " + std::to_string(next + 1) + " is not 0 or 1";
      }
      legend.grid.SetWall(x, y, code == 1);
      ++next;
    }
  }
  // Rooms are reset to 30 blank ones, and names are taken as they stand. A failing return leaves
  // the legend partly filled.
  legend.rooms.assign(kRoomCount, Room{});
  for (Room& room : legend.rooms) {
    room.name = values[next++];
    for (int* field : {&room.x1, &room.y1, &room.x2, &room.y2}) {
      if (!ParseInteger(values[next], *field)) {
        return "legend value " + std::to_string(next + 1) + " is not a number";
      }
      ++next;
    }
  }
  return "";
}

std::vector<bool> ReachableSquares(const HouseGrid& grid) {
  std::vector<bool> reached(kHouseColumns * kHouseRows, false);
  // Breadth-first over all eight neighbours with no corner check, which is what lets a diagonal
  // step pass between two walls; each square is marked when queued, so it is queued once.
  if (grid.IsWall(kStartColumn, kStartRow)) return reached;
  std::deque<std::pair<int, int>> queue{{kStartColumn, kStartRow}};
  reached[(kStartRow - 1) * kHouseColumns + (kStartColumn - 1)] = true;
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const int nx = x + dx;
        const int ny = y + dy;
        if (grid.IsWall(nx, ny)) continue;
        const size_t index = (ny - 1) * kHouseColumns + (nx - 1);
        if (reached[index]) continue;
        reached[index] = true;
        queue.emplace_back(nx, ny);
      }
    }
  }
  return reached;
}

}  // namespace quill
