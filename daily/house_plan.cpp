/*
 * Turns a hand-drawn plan into a legend and judges whether it makes a playable house. ParsePlan
 * reads the text line by line in three states (head keys, verbatim map rows, room lines) and
 * checks only its form. CheckPlan then needs a 21 x 55 map and collects every fault at once,
 * flood-filling each room from its label square. LegendFromPlan gives the grid and rooms.
 */
#include "daily/house_plan.h"

#include <algorithm>
#include <deque>
#include <sstream>

#include "daily/ansi_art.h"
#include "platform/text.h"

namespace quill {
namespace {

// Cuts at the first "#"; map rows never pass through here, since there "#" is a wall.
std::string WithoutComment(const std::string& line) {
  const size_t hash = line.find('#');
  return std::string(LineTrimmed(hash == std::string::npos ? line : line.substr(0, hash)));
}

// Two numbers read by a stream: fore 0-15, back 0-7; text after them is ignored, so "7 0 x"
// passes.
bool ParseColours(const std::string& value, Color& fore, Color& back) {
  std::istringstream in(value);
  int foreNumber = 0;
  int backNumber = 0;
  if (!(in >> foreNumber >> backNumber) || foreNumber < 0 || foreNumber > 15 || backNumber < 0 ||
      backNumber > 7)
    return false;
  fore = Color(foreNumber);
  back = Color(backNumber);
  return true;
}

// Blank-separated words: a one-character label, the name, then four rectangle numbers. "C
// Con|serv|atory 3 2 12 6" gives label C, marked name "Con|serv|atory", name "Conservatory",
// rectangle 3 2 12 6; runs of blanks in a name become one.
std::string ParseRoomLine(const std::string& line, PlanRoom& entry) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  if (words.size() < 6 || words[0].size() != 1) return "room line \"" + line + "\" is malformed";
  entry.label = words[0][0];
  std::string name;
  for (size_t i = 1; i + 4 < words.size(); ++i) name += (name.empty() ? "" : " ") + words[i];
  entry.markedName = name;
  std::erase(name, kWordBreak);
  entry.room.name = name;
  int* fields[] = {&entry.room.x1, &entry.room.y1, &entry.room.x2, &entry.room.y2};
  for (size_t i = 0; i < 4; ++i) {
    if (!ParseInteger(words[words.size() - 4 + i], *fields[i])) {
      return "room line \"" + line + "\" has a bad rectangle";
    }
  }
  return "";
}

bool IsFloor(const HousePlan& plan, int x, int y) {
  return HouseGrid::Inside(x, y) && !plan.IsWall(x, y);
}

}  // namespace

// Appends to whatever `plan` already holds, and stops at the first fault.
std::string ParsePlan(const std::string& text, HousePlan& plan) {
  std::istringstream in(text);
  std::string line;
  enum class Section { Head, Map, Rooms } section = Section::Head;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Map rows are kept verbatim; only a line that trims to "end" closes the section.
    if (section == Section::Map) {
      if (LineTrimmed(line) == "end") {
        section = Section::Head;
      } else {
        plan.map.push_back(line);
      }
      continue;
    }
    const std::string content = WithoutComment(line);
    if (content.empty()) continue;
    if (section == Section::Rooms) {
      if (content == "end") {
        section = Section::Head;
        continue;
      }
      PlanRoom entry;
      if (std::string fault = ParseRoomLine(content, entry); !fault.empty()) return fault;
      plan.rooms.push_back(entry);
      continue;
    }
    // The key is the text before the first colon, untrimmed; a line without a colon is its own
    // key, with an empty value.
    const size_t colon = content.find(':');
    const std::string key = content.substr(0, colon);
    const std::string value =
        colon == std::string::npos ? "" : std::string(LineTrimmed(content.substr(colon + 1)));
    if (key == "title") {
      plan.title = value;
    } else if (key == "walls") {
      if (!ParseColours(value, plan.wallFore, plan.wallBack)) return "bad wall colours";
    } else if (key == "names") {
      if (!ParseColours(value, plan.nameFore, plan.nameBack)) return "bad name colours";
    } else if (key == "map") {
      section = Section::Map;
    } else if (key == "rooms") {
      section = Section::Rooms;
    } else {
      return "unknown line \"" + content + "\"";
    }
  }
  // The room count is left to CheckPlan; a second "map:" section adds rows and fails the count of
  // 21 here.
  if (section != Section::Head) return "a section has no \"end\"";
  if (plan.map.size() != static_cast<size_t>(kHouseRows)) {
    return "the map has " + std::to_string(plan.map.size()) + " rows, not 21";
  }
  for (size_t row = 0; row < plan.map.size(); ++row) {
    if (plan.map[row].size() != static_cast<size_t>(kHouseColumns)) {
      return "map row " + std::to_string(row + 1) + " has " + std::to_string(plan.map[row].size()) +
             " characters, not 55";
    }
  }
  return "";
}

std::vector<std::string> CheckPlan(const HousePlan& plan) {
  std::vector<std::string> faults;
  auto at = [](int x, int y) {
    return "column " + std::to_string(x) + ", row " + std::to_string(y);
  };
  // The bottom row is left open: the start square lies on row 21 and must be floor.
  for (int y = 1; y <= kHouseRows; ++y) {
    if (!plan.IsWall(1, y)) faults.push_back("no wall on the left at " + at(1, y));
    if (!plan.IsWall(kHouseColumns, y)) faults.push_back("no wall on the right at " + at(55, y));
  }
  for (int x = 1; x <= kHouseColumns; ++x) {
    if (!plan.IsWall(x, 1)) faults.push_back("no wall at the top at " + at(x, 1));
  }
  if (plan.IsWall(kStartColumn, kStartRow)) faults.push_back("the start square is a wall");

  // Doors and labels are floor in this grid, so they too must be reachable.
  const HouseLegend legend = LegendFromPlan(plan);
  const std::vector<bool> reached = ReachableSquares(legend.grid);
  for (int y = 1; y <= kHouseRows; ++y) {
    for (int x = 1; x <= kHouseColumns; ++x) {
      if (IsFloor(plan, x, y) && !reached[(y - 1) * kHouseColumns + (x - 1)]) {
        faults.push_back("floor square at " + at(x, y) + " cannot be reached");
      }
    }
  }

  if (plan.rooms.size() != static_cast<size_t>(kRoomCount)) {
    faults.push_back("the plan has " + std::to_string(plan.rooms.size()) + " rooms, not 30");
  }
  // Each room is the floor area around its label, found by walking the floor without passing
  // walls or doors; it must fill its rectangle exactly.
  std::vector<int> owner(kHouseColumns * kHouseRows, 0);
  for (size_t r = 0; r < plan.rooms.size(); ++r) {
    const PlanRoom& entry = plan.rooms[r];
    const Room& room = entry.room;
    const std::string name = "room " + std::to_string(r + 1) + " (" + room.name + ")";
    // A comma would split the name into two values when SplitValues reads the legend.
    if (room.name.empty() || room.name.size() > kLongestRoomName ||
        room.name.find(',') != std::string::npos) {
      faults.push_back(name + ": a name must have 1 to 24 characters and no comma");
    }
    if (RoomLabelLines(entry).empty()) {
      faults.push_back(name + ": its name does not fit on its floor, even broken where marked");
    }
    int labelX = 0;
    int labelY = 0;
    // When the label occurs more than once, each later occurrence adds a fault and the last one
    // found is used.
    for (int y = 1; y <= kHouseRows; ++y) {
      for (int x = 1; x <= kHouseColumns; ++x) {
        if (plan.At(x, y) == entry.label) {
          if (labelX != 0) faults.push_back(name + ": its label appears twice");
          labelX = x;
          labelY = y;
        }
      }
    }
    if (labelX == 0) {
      faults.push_back(name + ": its label is not on the map");
      continue;
    }
    // Four-way flood over non-door floor, marking each square with the 1-based room number before
    // queuing it, so it is counted once. A square owned by another room is reported and taken
    // over, as with two rooms sharing a label letter.
    int minX = labelX, maxX = labelX, minY = labelY, maxY = labelY, count = 0;
    std::deque<std::pair<int, int>> queue{{labelX, labelY}};
    owner[(labelY - 1) * kHouseColumns + (labelX - 1)] = static_cast<int>(r + 1);
    while (!queue.empty()) {
      const auto [x, y] = queue.front();
      queue.pop_front();
      ++count;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
      const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& step : steps) {
        const int nx = x + step[0];
        const int ny = y + step[1];
        if (!IsFloor(plan, nx, ny) || plan.IsDoor(nx, ny)) continue;
        int& cell = owner[(ny - 1) * kHouseColumns + (nx - 1)];
        if (cell == static_cast<int>(r + 1)) continue;
        if (cell != 0) faults.push_back(name + ": runs into room " + std::to_string(cell));
        cell = static_cast<int>(r + 1);
        queue.emplace_back(nx, ny);
      }
    }
    // Rectangles are exclusive at the high end: floor at x 3..11, y 2..5 needs 3 2 12 6.
    if (room.x1 != minX || room.y1 != minY || room.x2 != maxX + 1 || room.y2 != maxY + 1) {
      faults.push_back(name + ": the rectangle should be " + std::to_string(minX) + " " +
                       std::to_string(minY) + " " + std::to_string(maxX + 1) + " " +
                       std::to_string(maxY + 1));
    }
    // The fill stays in its bounding box, so a 7-square L in a 3 x 3 box fails here.
    if (count != (maxX - minX + 1) * (maxY - minY + 1)) {
      faults.push_back(name + ": its floor is not a rectangle");
    }
  }
  // Doors need no owner; any other unowned floor has no listed label, or its room was skipped.
  for (int y = 1; y <= kHouseRows; ++y) {
    for (int x = 1; x <= kHouseColumns; ++x) {
      if (IsFloor(plan, x, y) && !plan.IsDoor(x, y) &&
          owner[(y - 1) * kHouseColumns + (x - 1)] == 0) {
        faults.push_back("floor square at " + at(x, y) + " belongs to no room");
      }
    }
  }
  return faults;
}

// Only "#" becomes wall; rooms are copied in plan order with unmarked names, however many there
// are.
HouseLegend LegendFromPlan(const HousePlan& plan) {
  HouseLegend legend;
  for (int y = 1; y <= kHouseRows; ++y) {
    for (int x = 1; x <= kHouseColumns; ++x) legend.grid.SetWall(x, y, plan.IsWall(x, y));
  }
  for (const PlanRoom& entry : plan.rooms) legend.rooms.push_back(entry.room);
  return legend;
}

}  // namespace quill
