#include "game/panel.h"

#include <gtest/gtest.h>

#include "doorkit/color_codes.h"
#include "gamedir/detective_record.h"
#include "unit/game/play_fixture.h"

namespace quill {
namespace {

TEST(PanelLines, FreshCaseOfABeginner) {
  PlayFixture f;
  SetPointsTenths(f.game.record, 123);
  f.game.movesMade = 7;
  const auto lines = PanelLines(f.game);
  EXPECT_EQ(lines[0].text, "Sam Spade" + std::string(12, ' '));  // cut to 21
  EXPECT_EQ(lines[1].text, "Beginner, *~Pts:~ 12.3  ");
  EXPECT_EQ(lines[2].text, "Move: {1{ Search: {7{    ");
  EXPECT_EQ(lines[3].text, "Moves made: `  7`" + std::string(6, ' '));
  EXPECT_EQ(lines[4].text, "Who: `?          `" + std::string(5, ' '));
  EXPECT_EQ(lines[5].text, "Where: `?          `" + std::string(3, ' '));
  EXPECT_EQ(lines[6].text, "Weapon: `?          `" + std::string(2, ' '));
  EXPECT_EQ(lines[7].text, "=====================");
  EXPECT_EQ(lines[10].text, "@4@}:} ` W`  @6@ }:}` E`  @7@}:} `NW`  ");
  EXPECT_EQ(lines[18].text, "@T@}:} `Type of Search`    ");
  for (const auto& line : lines) EXPECT_LE(line.text.size(), 40u);
}

// A name stored before answers refused control codes shows them as blanks; the record keeps them.
TEST(PanelLines, ControlCodesInAStoredNameShowAsBlanks) {
  PlayFixture f;
  f.game.record.detectiveName =
      "Davey\x7f\x7f"
      "e\x1b[A\x07      ";
  EXPECT_EQ(PanelLines(f.game)[0].text, "Davey  e [A " + std::string(9, ' '));
  EXPECT_EQ(f.game.record.detectiveName,
            "Davey\x7f\x7f"
            "e\x1b[A\x07      ");
}

TEST(PanelLines, CutsCountTheMarkers) {
  PlayFixture f;
  SetPointsTenths(f.game.record, 16000);
  f.game.movesMade = 1005;
  f.game.caseData.selectedSuspect = 8;  // Hazel, padded to seven characters
  f.game.caseData.foundRoom = 4;
  f.game.roomName[4] = "Conservatory Wing";
  f.game.caseData.foundWeapon = 9;
  f.game.caseData.murderWeapon = 9;
  const auto lines = PanelLines(f.game);
  EXPECT_EQ(lines[1].text, "Master, *~Pts:~ 1600    ");
  EXPECT_EQ(lines[3].text, "Moves made: `005`" + std::string(6, ' '));
  EXPECT_EQ(lines[4].text, "Who: `Hazel  `" + std::string(9, ' '));
  // A room name too long for the field loses the blank after the colon and is cut at the frame.
  EXPECT_EQ(lines[5].text, "Where:`Conservatory Wi`");
  EXPECT_EQ(lines[6].text, "Weapon: `Ashtray`" + std::string(6, ' '));
}

// The longest room names of the shipped houses show whole up to the panel's right frame, a
// longer one of a sysop's own plan is cut there; the frame in column 80 is never written over,
// by the full panel or by the field's refresh.
TEST(PanelLines, WhereStaysInsideTheFrame) {
  const struct {
    std::string room;
    std::string shown;  // columns 59..79
  } cases[] = {
      {"Gardener's Room", "Where:Gardener's Room"},
      {"Butler's Pantry", "Where:Butler's Pantry"},
      {"Tower Room", "Where: Tower Room    "},
      {"The Long Conservatory", "Where:The Long Conser"},
  };
  for (const auto& c : cases) {
    PlayFixture f;
    DrawPanelFrame(f.door);
    const std::uint8_t frame = f.door.console.CellAt(7, 80).character;
    f.game.roomName[4] = c.room;
    f.game.caseData.foundRoom = 4;
    DrawPanel(f.game);
    EXPECT_EQ(f.Row(7, 59, 79), c.shown) << c.room;
    EXPECT_EQ(f.door.console.CellAt(7, 80).character, frame) << c.room;
    ShowWhere(f.game);
    EXPECT_EQ(f.Row(7, 59, 79), c.shown) << c.room;
    EXPECT_EQ(f.door.console.CellAt(7, 80).character, frame) << c.room;
  }
}

TEST(PanelLines, RankLineKeepsEveryDigitOfThePoints) {
  const struct {
    long long tenths;
    std::string text;
  } cases[] = {
      {7999, "Average, *~Pts:~ 799.9  "},    {8000, "Professional, 800    "},
      {15999, "Professional, 1599.9 "},      {16000, "Master, *~Pts:~ 1600    "},
      {1234567, "Master, *~Pts:~ 123456.7"},
  };
  for (const auto& c : cases) {
    PlayFixture f;
    SetPointsTenths(f.game.record, c.tenths);
    EXPECT_EQ(PanelLines(f.game)[1].text, c.text) << c.tenths;
  }
}

TEST(PanelLines, NegativePointsShowTheMinusSign) {
  PlayFixture f;
  SetPointsTenths(f.game.record, -150);
  EXPECT_EQ(PanelLines(f.game)[1].text, "Beginner, *~Pts:~-15    ");
}

TEST(DrawPanel, SetsTheRankAndDrawsOnRed) {
  PlayFixture f;
  SetPointsTenths(f.game.record, 8000);
  DrawPanel(f.game);
  EXPECT_EQ(f.game.careerTitle, "Professional");
  EXPECT_EQ(f.game.killerAllowance, 150);
  EXPECT_EQ(f.Row(2, 59, 79), "Sam Spade            ");
  // The points of a Professional leave no room for the label; every digit stays.
  EXPECT_EQ(f.Row(3, 59, 79), "Professional, 800    ");
  EXPECT_EQ(f.Row(11, 59, 79), "1: SW  2 : S  3: SE  ");
  EXPECT_EQ(f.door.console.CellAt(2, 59).attribute, MakeAttribute(Yellow, Red));
}

TEST(SingleLineRefreshes, LeaveNothingOfALongerValue) {
  PlayFixture f;
  DrawPanel(f.game);
  f.game.caseData.selectedSuspect = 8;  // Hazel
  ShowWho(f.game);
  EXPECT_EQ(f.Row(6, 59, 79), "Who: Hazel" + std::string(11, ' '));
  f.game.caseData.selectedSuspect = 2;  // Beryl, then Emil: no "Emill"
  ShowWho(f.game);
  f.game.caseData.selectedSuspect = 5;
  ShowWho(f.game);
  EXPECT_EQ(f.Row(6, 59, 79), "Who: Emil" + std::string(12, ' '));
  f.game.caseData.selectedSuspect = 9;
  f.game.caseData.foundWeapon = 0;
  ShowWeapon(f.game);  // an object that was not the weapon: the "?" stays
  EXPECT_EQ(f.Row(8, 59, 79), "Weapon: ?" + std::string(12, ' '));
  f.game.movesMade = 42;
  ShowMovesMade(f.game);
  EXPECT_EQ(f.Row(5, 59, 75), "Moves made:  42  ");
}

TEST(SingleLineRefreshes, WhoShowsTheWholeName) {
  PlayFixture f;
  DrawPanel(f.game);
  f.game.caseData.selectedSuspect = 1;
  EXPECT_EQ(WhoText(f.game), "Who: `Ambrose`");
}

}  // namespace
}  // namespace quill
