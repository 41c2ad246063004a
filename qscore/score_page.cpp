#include "qscore/score_page.h"

#include <cmath>

#include "gamedir/ranks.h"
#include "platform/cp437.h"
#include "platform/number_text.h"
#include "platform/text.h"

namespace quill::qscore {
namespace {

constexpr int kPageWidth = 80;

// Centred on an 80-column line; a line too long for that simply starts at the left.
std::string Centred(const std::string& text) {
  const int blanks = (kPageWidth - static_cast<int>(text.size())) / 2;
  return std::string(blanks > 0 ? static_cast<std::size_t>(blanks) : 0, ' ') + text;
}

// "with <points> points." after a name ("with 1 point."), or a lone blank when the points are 0.
std::string WithPoints(const std::string& pointsText, double value, const char* with) {
  if (value == 0) return " ";
  return with + pointsText + (value == 1 ? " point." : " points.");
}

std::string LastMonthLine(const TopRecord& top) {
  return Centred("Last Month's high score by:" + top.lastMonthName +
                 WithPoints(top.lastMonthPoints, NumberValue(top.lastMonthPoints), " with "));
}

std::string BestLine(const Place& leader, const TopRecord& top) {
  const double leaderPoints = NumberValue(leader.points);
  const double storedPoints = NumberValue(top.bestPoints);
  std::string name;
  std::string pointsText;
  double value = 0;
  if (leaderPoints >= storedPoints) {
    name = TrailingBlanksTrimmed(leader.name);
    pointsText = NumberText(leaderPoints);
    value = leaderPoints;
  } else {
    name = TrailingBlanksTrimmed(top.bestName);
    // The stored text lost its blanks when read; a number that is not negative gets its blank
    // back so the line reads "with 500 points.", as it does for this month's leader.
    pointsText = top.bestPoints.rfind('-', 0) == 0 ? top.bestPoints : " " + top.bestPoints;
    value = storedPoints;
  }
  return Centred("Best Score to date:" + name + WithPoints(pointsText, value, " with"));
}

}  // namespace

std::string PointsShown(const std::string& points) {
  const double value = NumberValue(points);
  if (value != std::floor(value)) return points;
  // Dropping two leading characters keeps the column 8 wide; a number so long that they are not
  // both blanks keeps its digits and widens the column instead.
  std::string shown = points + ".0";
  std::size_t drop = 0;
  while (drop < 2 && drop < shown.size() && shown[drop] == ' ') ++drop;
  return shown.substr(drop);
}

std::string ScorePage(const Places& places, const ClockReading& now,
                      const std::optional<TopRecord>& top) {
  std::string page;
  // Names from the register or top.qlr may hold control codes typed long ago.
  const auto line = [&page](const std::string& text) {
    page += ControlCodesAsBlanks(text) + "\r\n";
  };
  line(Centred("Top Scores for Quillmoor as of: " + DateText(now) + " at " + TimeText(now)));
  line(" ");
  line("Character Name        Ranking             Points  Cases Solved  Times Murdered");
  line(std::string(78, '-'));
  for (const Place& place : places) {
    // A place no detective holds is a blank row on the page (the work file keeps its "None"):
    // a new board's Hall of Fame lists its detectives, not rows of nobody.
    if (place.name == Place{}.name && place.points == Place{}.points &&
        place.casesSolved == Place{}.casesSolved && place.timesMurdered == Place{}.timesMurdered) {
      line(" ");
      continue;
    }
    line(place.name + "  " + HallOfFameRank(NumberValue(place.points)) + "  " + "   " +
         PointsShown(place.points) + "     " + place.casesSolved + "          " +
         place.timesMurdered);
  }
  line(" ");
  if (top) {
    line(LastMonthLine(*top));
    line(BestLine(places[0], *top));
  }
  line(" ");
  return page;
}

}  // namespace quill::qscore
