// The two rank tables, and the points between 99 and 100 where they differ on purpose.
#include "gamedir/ranks.h"

#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

// CareerRankFor works in tenths. The ranks start at 1000, 2000, 4000, 8000 and 16000 tenths (100
// to 1600 points), and the killer allowance falls by 50 with each rank, from 350 down to 100.
TEST(CareerRank, TitleAndAllowanceByPoints) {
  const struct {
    long long tenths;
    std::string title;
    int allowance;
  } cases[] = {
      {-150, "Beginner", 350},     {0, "Beginner", 350},         {999, "Beginner", 350},
      {1000, "Amateur", 300},      {1999, "Amateur", 300},       {2000, "Rookie", 250},
      {3999, "Rookie", 250},       {4000, "Average", 200},       {7999, "Average", 200},
      {8000, "Professional", 150}, {15999, "Professional", 150}, {16000, "Master", 100},
      {123456, "Master", 100},
  };
  for (const auto& c : cases) {
    const CareerRank rank = CareerRankFor(c.tenths);
    EXPECT_EQ(rank.title, c.title) << c.tenths;
    EXPECT_EQ(rank.killerAllowance, c.allowance) << c.tenths;
  }
}

// HallOfFameRank takes points as a double and returns the title padded to 13 characters. 99.5,
// 199.5, 399.5 and 1599.5 already reach the next rank.
TEST(HallOfFameRank, LastHoldingCheckNamesTheRank) {
  const struct {
    double points;
    const char* title;
  } cases[] = {
      {-25, "Beginner     "},    {0, "Beginner     "},    {99, "Beginner     "},
      {99.5, "Amateur      "},   {100, "Amateur      "},  {199, "Amateur      "},
      {199.5, "Rookie       "},  {399, "Rookie       "},  {399.5, "Average      "},
      {799, "Average      "},    {800, "Professional "},  {1599, "Professional "},
      {1599.5, "Master       "}, {3500, "Master       "},
  };
  for (const auto& c : cases) EXPECT_EQ(HallOfFameRank(c.points), c.title) << c.points;
}

TEST(RankTables, DifferBetween99And100PointsOnPurpose) {
  // 995 tenths is 99.5 points: Beginner in the career table but Amateur in the hall of fame.
  EXPECT_STREQ(CareerRankFor(995).title, "Beginner");
  EXPECT_EQ(HallOfFameRank(99.5), "Amateur      ");
}

}  // namespace
}  // namespace quill
