// How far a detective is in the day's cases: which case of the day he plays, whether the day's
// cases are done, and the texts that tell him so.
#pragma once

#include <string>

namespace quill {

struct Game;

/// The day's cases for the detective playing now.
struct DayCases {
  int current = 1;  ///< the case he plays (or would play next): 1 for the day's first
  int perDay = 1;   ///< how many a detective may play in a day
  bool Done() const { return current > perDay; }
};

/// The day's cases for the detective of `game`: his record's case number, and the cases per day
/// the sysop set (at most eight, the number of master case files the day has).
DayCases DayCasesOf(const Game& game);

/// "Case 2 of 3 today": which case of the day this is.
std::string CaseOfTheDayText(DayCases cases);

/// When new cases come: the day's cases are made by the first visit after midnight.
std::string NewCasesText();

/// The day's last case is over: "That was the last of today's 3 cases. New cases come after
/// midnight."
std::string DayDoneText(DayCases cases);

}  // namespace quill
