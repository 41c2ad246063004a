// Rank titles and the points column of the Hall of Fame page.
#include "qscore/score_page.h"

#include <gtest/gtest.h>

namespace quill::qscore {
namespace {

TEST(RankTitleTest, LastHoldingCheckNamesTheRank) {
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
  for (const auto& c : cases) EXPECT_EQ(RankTitle(c.points), c.title) << c.points;
}

TEST(PointsShownTest, WholeNumbersGetOneDecimal) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"     120", "   120.0"},
      {"       0", "     0.0"},
      {"    99.5", "    99.5"},
      {"      .5", "      .5"},
      {"  999999", "999999.0"},
      // Too long to lose two blanks: the digits stay and the column widens.
      {" 1234567", "1234567.0"},
      {"12345678", "12345678.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(PointsShown(c.stored), c.shown) << c.stored;
}

}  // namespace
}  // namespace quill::qscore
