// The two rank tables of a detective's career points. They differ on purpose between 99 and 100
// points: the game's panel counts whole tenths and makes 99.5 points a Beginner, while the Hall
// of Fame's checks overlap and make it an Amateur. The league's signed packets carry the Hall of
// Fame's title, so that table keeps its wording and limits whatever the game's panel does.
#pragma once

#include <string>

namespace quill {

/// The career title the game's panel shows and the moves the killer keeps still.
struct CareerRank {
  const char* title;
  int killerAllowance;
};

/// The game's career rank for career points given as whole tenths (999 = 99.9 points).
CareerRank CareerRankFor(long long pointsTenths);

/// The Hall of Fame's rank title for the points, padded to 13 characters ("Beginner     " ..
/// "Master       "); the league carries it without the padding.
std::string HallOfFameRank(double points);

}  // namespace quill
