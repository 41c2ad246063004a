// One run of qscore: turns the register of the game directory into "score.fil" and "score.txt"
// when the game has asked for it by leaving "swap.$".
#pragma once

#include "gamedir/game_directory.h"
#include "platform/clock.h"

namespace quill::qscore {

/// Builds the Hall of Fame in `directory` at the time `now`. Without "swap.$" nothing is read or
/// written. Otherwise "swap.$" is deleted, the register "user.qlr" is read under its shared lock
/// (a missing register is an empty one), and "score.fil" and "score.txt" are each replaced at
/// once. A missing "top.qlr" leaves the lines of last month's and the best score out of the page.
/// Returns 0 or the error number of the failure.
int BuildHallOfFame(const GameDirectory& directory, const ClockReading& now);

}  // namespace quill::qscore
