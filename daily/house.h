// A house of the game as the daily program sees it: the 55 x 21 grid of walls and floors and the
// 30 named rooms with their rectangles, as read from (and written to) the legend file
// "murderN.leg". The game reads the same file for its room names.
//
// Legend file (text, CR LF lines, one value per line; values may also be split by commas):
//   1155 numbers   the grid, column by column (x = 1..55 outer, y = 1..21 inner): 1 wall, 0 floor
//   30 x 5 values  per room: its name (text), then x1, y1, x2, y2
// A number is written as its text with a leading blank (or "-") and one blank after it (" 1 ").
// A room covers the squares x1 <= x < x2, y1 <= y < y2.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace quill {

inline constexpr int kHouseColumns = 55;
inline constexpr int kHouseRows = 21;
inline constexpr int kRoomCount = 30;
/// The square every case starts on: the front door.
inline constexpr int kStartColumn = 28;
inline constexpr int kStartRow = 21;

struct Room {
  std::string name;
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  bool Contains(int x, int y) const { return x1 <= x && x < x2 && y1 <= y && y < y2; }
};

/// Walls and floors of the playing area, addressed by 1-based column and row.
class HouseGrid {
 public:
  bool IsWall(int x, int y) const;  ///< outside the grid counts as wall
  void SetWall(int x, int y, bool wall);
  static bool Inside(int x, int y) {
    return x >= 1 && x <= kHouseColumns && y >= 1 && y <= kHouseRows;
  }

 private:
  std::array<bool, kHouseColumns * kHouseRows> walls_{};
};

struct HouseLegend {
  HouseGrid grid;
  std::vector<Room> rooms;  ///< rooms 1..30 at indexes 0..29
};

/// The text of a whole number as the game writes it: " 7", "-3".
std::string IntegerText(int value);

/// Splits a file of the game's text format into its values: separated by line ends (CR LF or
/// LF) or commas, blanks around each value removed.
std::vector<std::string> SplitValues(const std::string& text);

/// Reads a whole number value ("  12 "); false when it is not one.
bool ParseInteger(const std::string& value, int& number);

/// The legend file's text.
std::string FormatLegend(const HouseLegend& legend);

/// Reads a legend file's text. Returns "" or a description of what is wrong with it.
std::string ParseLegend(const std::string& text, HouseLegend& legend);

/// The squares that can be reached on foot from the start square: walls stop the detective, and
/// he may step diagonally between two walls, as the game lets him. Indexed [(y-1)*55 + (x-1)].
std::vector<bool> ReachableSquares(const HouseGrid& grid);

/// True for the squares the look-around can see (rows 2-20, columns 2-54 of the house).
inline bool SquareCanBeSeen(int x, int y) {
  return x >= 2 && x <= 54 && y >= 2 && y <= 20;
}

}  // namespace quill
