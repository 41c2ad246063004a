// The points column and the page of the Hall of Fame.
#include "qscore/score_page.h"

#include <gtest/gtest.h>

namespace quill::qscore {
namespace {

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

// Names typed before answers refused control codes are shown as blanks on the page, wherever
// they stand: a place, last month's leader, the best to date.
TEST(ScorePageTest, ControlCodesInNamesShowAsBlanks) {
  Places places;
  places[0].name =
      "Davey\x7f\x7f"
      "e\x1b[A     ";
  places[0].points = "     120";
  TopRecord top;
  top.lastMonthName = "Old\x08\x08Hand";
  top.lastMonthPoints = "  10";
  top.bestName = "Ace";
  top.bestPoints = "1";
  const std::string page = ScorePage(places, ClockReading{2026, 12, 12, 10, 0, 0}, top);
  EXPECT_NE(page.find("Davey  e [A     "), std::string::npos);
  EXPECT_NE(page.find("Old  Hand with"), std::string::npos);
  EXPECT_NE(page.find("Best Score to date:Davey  e [A with"), std::string::npos);
  for (const char c : page) {
    const auto code = static_cast<unsigned char>(c);
    EXPECT_TRUE(code >= 32 || c == '\r' || c == '\n') << static_cast<int>(code);
  }
}

}  // namespace
}  // namespace quill::qscore
