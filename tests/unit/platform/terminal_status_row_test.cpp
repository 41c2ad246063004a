// The one status row of an 80 × 24 window, made from the console's rows 24 and 25.
#include "platform/terminal_status_row.h"

#include <gtest/gtest.h>

#include <string>

#include "doorkit/door.h"
#include "doorkit/start_session.h"
#include "doorkit/status_line.h"
#include "fakes/fake_clock.h"

namespace quill {
namespace {

CellRow Row(const std::string& text, std::uint8_t attribute = 0x70) {
  CellRow row;
  row.fill(Cell{' ', attribute});
  for (std::size_t i = 0; i < text.size() && i < row.size(); ++i)
    row[i].character = static_cast<std::uint8_t>(text[i]);
  return row;
}

std::string Text(const CellRow& row) {
  std::string text;
  for (const Cell& cell : row) text += static_cast<char>(cell.character);
  return text;
}

std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

TEST(TerminalStatusRowTest, KeepsNodeCallerTitleMinutesLeftAndClock) {
  // Row 24: node, speed, caller, title at column 31, minutes used at 71-73, log-on time at 75.
  const std::string row24 =
      Padded("2 (38400) Ann Other", 30) + Padded("Quillmoor 2.07W", 40) + " 17 09:41";
  const struct {
    const char* minutesLeft;  // columns 70-73 of row 25
    const char* shown;
  } cases[] = {
      {"  42", "Left:42 min  10:05"},
      {" 999", "Left:999 min  10:05"},
      {"1440", "Left:1440 min  10:05"},
      {"   0", "Left:0 min  10:05"},
  };
  for (const auto& c : cases) {
    const std::string row25 = Padded("G (121226)  Sec(0)=10  Times On= 3   Up:Dn=0:0", 59) +
                              "HOME=Help " + std::string(c.minutesLeft) + " 10:05";
    ASSERT_EQ(row25.size(), 79u);
    CellRow top = Row(row24);
    top[0].attribute = top[1].attribute = 0x4E;
    const CellRow condensed = CondensedStatusRow(top, Row(row25));
    const std::string text = Text(condensed);
    const std::string right = c.shown;
    EXPECT_EQ(text.substr(80 - right.size()), right);
    // Everything of row 24 up to two columns before the right part stays where it was.
    EXPECT_EQ(text.substr(0, 80 - right.size() - 1),
              Padded(row24, 80).substr(0, 80 - right.size() - 1));
    EXPECT_EQ(condensed[0].attribute, 0x4E) << "node keeps its colours";
    EXPECT_EQ(condensed[79].attribute, 0x70);
  }
}

TEST(TerminalStatusRowTest, LegendKeepsTheFunctionKeysAndTheirSwitches) {
  const CellRow row24 = Row("1  \x18 = Add Time     \x19 = Subtract Time");
  const CellRow row25 =
      Row("  F3=Print[Y]  F4=Page[N]  F5=Shell  F7=Alarm[Y]  F8=Dump  F9=Display  F10=Chat");
  EXPECT_EQ(
      Text(CondensedStatusRow(row24, row25)),
      Padded("1  F3=Print[Y] F4=Page[N] F5=Shell F7=Alarm[Y] F8=Dump F9=Display F10=Chat", 80));
}

TEST(TerminalStatusRowTest, OtherScreensShowRow24AsItIs) {
  const CellRow row24 = Row("the caller's own text", 0x1F);
  const CellRow blank = Row("", 0x07);
  EXPECT_EQ(CondensedStatusRow(row24, blank), row24);
  EXPECT_EQ(CondensedStatusRow(blank, blank), blank);
}

// The rows as the door's own status routine draws them, so that a change of its layout that
// the condensed row no longer understands shows up here.
TEST(TerminalStatusRowTest, ReadsTheDoorsOwnStatusAndLegend) {
  FakeClock clock({2026, 3, 14, 10, 5, 0});
  Door door(clock);
  door.caller.programName = "Quillmoor";
  door.caller.programVersion = " 2.07W";
  StartSession(door, {"LOCAL"});

  CellRow condensed = CondensedStatusRow(ModelRow(door.console, 24), ModelRow(door.console, 25));
  std::string text = Text(condensed);
  EXPECT_EQ(text.substr(0, 16), "1 (LOCAL) SysOp ");
  EXPECT_NE(text.find("Quillmoor 2.07W"), std::string::npos) << text;
  EXPECT_EQ(text.substr(61), "Left:999 min  10:05") << text;

  ToggleLegend(door);
  text = Text(CondensedStatusRow(ModelRow(door.console, 24), ModelRow(door.console, 25)));
  EXPECT_NE(text.find("F3=Print[N] F4=Page[N] F5=Shell F7=Alarm[N] F8=Dump F9=Display F10=Chat"),
            std::string::npos)
      << text;

  ToggleLegend(door);
  text = Text(CondensedStatusRow(ModelRow(door.console, 24), ModelRow(door.console, 25)));
  EXPECT_NE(text.find("Left:999 min"), std::string::npos) << text;
}

}  // namespace
}  // namespace quill
