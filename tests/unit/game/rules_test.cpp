// The case's fixed rules as tables: search types, scoring, penalties, the killer's odds.
#include <gtest/gtest.h>

#include <random>

#include "game/arrest.h"
#include "game/killer.h"
#include "game/run_case.h"
#include "game/search_type.h"
#include "gamedir/detective_record.h"
#include "unit/game/play_fixture.h"

namespace quill {
namespace {

// Each row ties a search type to how far one move goes and how far the search reaches, and the two
// trade off: 1 step searches 7 squares, 8 steps search 1. NextSearchType walks the rows in table
// order, and the last row wraps Move8Search1 back to Move1Search7.
TEST(SearchTypes, StepsLabelsAndCycle) {
  const struct {
    SearchType type;
    int steps;
    int range;
    const char* label;
    SearchType next;
  } cases[] = {
      {SearchType::Move1Search7, 1, 7, "Move: {1{ Search: {7{", SearchType::Move2Search5},
      {SearchType::Move2Search5, 2, 5, "Move: {2{ Search: {5{", SearchType::Move4Search3},
      {SearchType::Move4Search3, 4, 3, "Move: {4{ Search: {3{", SearchType::Move6Search2},
      {SearchType::Move6Search2, 6, 2, "Move: {6{ Search: {2{", SearchType::Move8Search1},
      {SearchType::Move8Search1, 8, 1, "Move: {8{ Search: {1{", SearchType::Move1Search7},
  };
  for (const auto& c : cases) {
    // The label goes into every failure message, so a broken row names itself even when the
    // failing check is not the label check.
    EXPECT_EQ(StepsPerMove(c.type), c.steps) << c.label;
    EXPECT_EQ(SearchRangeOf(c.type), c.range) << c.label;
    EXPECT_EQ(SearchTypeLabel(c.type), c.label) << c.label;
    EXPECT_EQ(NextSearchType(c.type), c.next) << c.label;
  }
}

// The two blanks before each digit are expected exactly as shown, so any change to how the numbers
// are formatted in the description fails this test.
TEST(SearchTypes, DescriptionCarriesTheBlanksOfTheNumberTexts) {
  EXPECT_EQ(SearchTypeDescription(SearchType::Move4Search3),
            "Move: {4{ Search: {3{: ^Distance Traveled per move:^  4 {Locate object range:{  3.");
}

TEST(Scoring, CasePointsAndPerformanceTitle) {
  const struct {
    int moves;
    long long tenths;
    const char* title;
  } cases[] = {
      {0, 500, "Master"},        {50, 400, "Master"},    {51, 398, "Professional"},
      {73, 354, "Professional"}, {150, 200, "Average"},  {151, 198, "Rookie"},
      {200, 100, "Rookie"},      {201, 98, "Amateur"},   {250, 0, "Amateur"},
      {251, -2, "Beginner"},     {260, -20, "Beginner"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CasePointsTenths(c.moves), c.tenths) << c.moves;
    EXPECT_EQ(PerformanceTitle(CasePointsTenths(c.moves)), c.title) << c.moves;
  }
}

// 123 tenths plus the 354 from a 73-move case make 477, which is stored as the 8-character text "
// 47.7" with one decimal place.
TEST(Scoring, SolvedCaseAddsToTheStoredPoints) {
  DetectiveRecord record = NewDetective(OwnerKey("x"), "y");
  SetPointsTenths(record, 123);
  SetPointsTenths(record, PointsTenths(record) + CasePointsTenths(73));
  EXPECT_EQ(record.points, "    47.7");
}

// The penalty rises in steps as career points grow. It stays at 10 moves up to 990 tenths,
// including negative totals. It is already 20 at 995 tenths (99.5 points), and each later step
// likewise starts at a value ending in 995. It tops out at 120 moves from 7995 tenths upward.
TEST(Penalty, MovesByCareerPoints) {
  const struct {
    long long tenths;
    int moves;
  } cases[] = {
      {-300, 10},  {0, 10},     {990, 10},   {995, 20},   {1000, 20},
      {1500, 20},  {1995, 40},  {2990, 40},  {2995, 60},  {3995, 80},
      {5995, 100}, {7990, 100}, {7995, 120}, {8000, 120}, {99999, 120},
  };
  for (const auto& c : cases) EXPECT_EQ(PenaltyMoves(c.tenths), c.moves) << c.tenths;
}

// Every row fits the rule of one percent per full 50 moves beyond the allowance, rounded down, so
// the value goes negative under the allowance: 200 moves against 350 give −3, and 349 give −1. A
// chance of 0 or less gives the nervous warning, and 1 or more gives the stalking one.
TEST(Killer, ChanceAndWarningByMovesAndAllowance) {
  const struct {
    int moves;
    int allowance;
    int chance;
    const char* warning;
  } cases[] = {
      {200, 350, -3, "The killer is getting nervous."},  // Beginner: no risk yet
      {349, 350, -1, "The killer is getting nervous."},
      {350, 350, 0, "The killer is getting nervous."},
      {399, 350, 0, "The killer is getting nervous."},
      {400, 350, 1, "The killer is stalking you!"},  // 1 % per turn
      {200, 200, 0, "The killer is getting nervous."},
      {250, 200, 1, "The killer is stalking you!"},
      {200, 150, 1, "The killer is stalking you!"},
      {200, 100, 2, "The killer is stalking you!"},  // Master: 2 % at once
      {250, 100, 3, "The killer is stalking you!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KillerChance(c.moves, c.allowance), c.chance) << c.moves << "/" << c.allowance;
    EXPECT_EQ(KillerWarning(KillerChance(c.moves, c.allowance)), c.warning) << c.moves;
  }
}

// Both fixtures get the same seed, so their draws must match one for one, and each draw must fall
// within 0..99. ASSERT stops the loop at the first bad draw, so one fault does not fill the log
// with failures from the remaining draws.
TEST(Killer, DrawsRepeatFromTheSameSeedAndStayInRange) {
  PlayFixture a;
  PlayFixture b;
  a.game.random.seed(77);
  b.game.random.seed(77);
  for (int i = 0; i < 1000; ++i) {
    const int draw = DrawPercent(a.game);
    ASSERT_GE(draw, 0);
    ASSERT_LE(draw, 99);
    ASSERT_EQ(draw, DrawPercent(b.game));
  }
}

// The number keys follow a keypad layout: 8 and 2 are north and south, 4 and 6 are west and east,
// and the corner keys are the diagonals. The centre key 5 and the key 0 have no command.
TEST(CommandTable, KeysAndEchoedNames) {
  const struct {
    const char* key;
    const char* name;
  } cases[] = {
      {"8", "North"},          {"2", "South"},          {"6", "East"},         {"4", "West"},
      {"7", "North/West"},     {"9", "North/East"},     {"1", "South/West"},   {"3", "South/East"},
      {"S", "Select Killer"},  {"A", "Arrest"},         {"C", "Compare"},      {"Q", "Quit"},
      {"R", "Reprint Screen"}, {"T", "Type of Search"}, {"P", "Players Docs"},
  };
  for (const auto& c : cases) {
    const CaseCommand* command = FindCaseCommand(c.key);
    ASSERT_NE(command, nullptr) << c.key;
    EXPECT_EQ(command->name, c.name) << c.key;
  }
  // The lookup matches keys exactly, so the empty key and lower-case "s" both find nothing.
  for (const char* other : {"5", "0", "X", "-1", "", "s"}) {
    EXPECT_EQ(FindCaseCommand(other), nullptr) << other;  // the loop upper-cases first
  }
}

}  // namespace
}  // namespace quill
