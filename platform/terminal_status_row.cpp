#include "platform/terminal_status_row.h"

#include <string>

#include "platform/text.h"

namespace quill {
namespace {

// Where the status display keeps its items (1-based columns).
constexpr int kHelpColumn = 60;      // row 25: "HOME=Help"
constexpr int kTimeLeftColumn = 70;  // row 25: minutes left, right-aligned in 70-73
constexpr int kTimeLeftWidth = 4;
constexpr int kClockColumn = 75;  // row 25: HH:MM
constexpr int kClockWidth = 5;
constexpr int kNodeWidth = 2;  // row 24: node number, one blank below 10

std::string Text(const CellRow& row, int column, int width) {
  std::string text;
  for (int i = 0; i < width && column - 1 + i < kScreenColumns; ++i)
    text += static_cast<char>(row[static_cast<std::size_t>(column - 1 + i)].character);
  return text;
}

// Runs of blanks become one blank: the legend's keys, spaced for 80 columns, then fit beside
// the node number.
std::string CollapseBlanks(const std::string& text) {
  std::string out;
  for (char c : BlanksTrimmed(text))
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

void PutText(CellRow& row, int column, const std::string& text, std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size() && column - 1 + static_cast<int>(i) < kScreenColumns; ++i)
    row[static_cast<std::size_t>(column - 1) + i] =
        Cell{static_cast<std::uint8_t>(text[i]), attribute};
}

CellRow BlankRow(std::uint8_t attribute) {
  CellRow row;
  row.fill(Cell{' ', attribute});
  return row;
}

CellRow CondensedStatus(const CellRow& row24, const CellRow& row25) {
  const std::uint8_t attribute = row25[kClockColumn - 1].attribute;
  const std::string right =
      "Left:" + std::string(BlanksTrimmed(Text(row25, kTimeLeftColumn, kTimeLeftWidth))) +
      " min  " + Text(row25, kClockColumn, kClockWidth);
  const int rightColumn = kScreenColumns + 1 - static_cast<int>(right.size());
  CellRow row = BlankRow(attribute);
  // Node, speed, caller and program title as row 24 has them, up to a blank before the right part.
  for (int column = 1; column <= rightColumn - 2; ++column)
    row[static_cast<std::size_t>(column - 1)] = row24[static_cast<std::size_t>(column - 1)];
  PutText(row, rightColumn, right, attribute);
  return row;
}

CellRow CondensedLegend(const CellRow& row24, const CellRow& row25) {
  const std::uint8_t attribute = row25[0].attribute;
  CellRow row = BlankRow(attribute);
  for (int column = 1; column <= kNodeWidth; ++column)
    row[static_cast<std::size_t>(column - 1)] = row24[static_cast<std::size_t>(column - 1)];
  PutText(row, kNodeWidth + 2, CollapseBlanks(Text(row25, 1, kScreenColumns)), attribute);
  return row;
}

}  // namespace

CellRow ModelRow(const ConsoleModel& model, int row) {
  CellRow cells;
  for (int column = 1; column <= kScreenColumns; ++column)
    cells[static_cast<std::size_t>(column - 1)] = model.CellAt(row, column);
  return cells;
}

CellRow CondensedStatusRow(const CellRow& row24, const CellRow& row25) {
  if (Text(row25, 1, 10) == "  F3=Print") return CondensedLegend(row24, row25);
  if (Text(row25, kHelpColumn, 9) == "HOME=Help") return CondensedStatus(row24, row25);
  return row24;
}

}  // namespace quill
