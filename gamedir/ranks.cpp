#include "gamedir/ranks.h"

namespace quill {

CareerRank CareerRankFor(long long pointsTenths) {
  if (pointsTenths < 1000) return {"Beginner", 350};
  if (pointsTenths < 2000) return {"Amateur", 300};
  if (pointsTenths < 4000) return {"Rookie", 250};
  if (pointsTenths < 8000) return {"Average", 200};
  if (pointsTenths < 16000) return {"Professional", 150};
  return {"Master", 100};
}

std::string HallOfFameRank(double p) {
  // The checks overlap on purpose: the last one that holds names the rank, so a fraction
  // between 99 and 100 is already an Amateur.
  struct Rank {
    bool holds;
    const char* title;
  };
  const Rank ranks[] = {
      {p < 100, "Beginner     "},
      {99 < p && p < 200, "Amateur      "},
      {199 < p && p < 400, "Rookie       "},
      {399 < p && p < 800, "Average      "},
      {799 < p && p < 1600, "Professional "},
      {p > 1599, "Master       "},
  };
  std::string title = ranks[0].title;
  for (const Rank& rank : ranks)
    if (rank.holds) title = rank.title;
  return title;
}

}  // namespace quill
