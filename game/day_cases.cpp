/*
 * Works out which of the day's cases the detective plays from his record's case number and the
 * sysop's limit, and phrases the matching messages.
 */
#include "game/day_cases.h"

#include <algorithm>

#include "game/game_state.h"
#include "gamedir/detective_record.h"

namespace quill {

DayCases DayCasesOf(const Game& game) {
  // Clamping keeps perDay within 1..kLastCaseOfDay, so a limit of 0 counts as 1.
  return DayCases{CaseNumber(game.record), std::clamp(game.casesPerDay, 1, kLastCaseOfDay)};
}

std::string CaseOfTheDayText(DayCases cases) {
  return "Case " + std::to_string(cases.current) + " of " + std::to_string(cases.perDay) +
         " today";
}

std::string NewCasesText() {
  return "New cases come after midnight.";
}

std::string DayDoneText(DayCases cases) {
  const std::string count = cases.perDay == 1 ? std::string("today's case")
                                              : "today's " + std::to_string(cases.perDay) + " cases";
  return "That was the last of " + count + ". " + NewCasesText();
}

}  // namespace quill
