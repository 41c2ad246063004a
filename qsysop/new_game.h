// qsysop new-game: the sysop starts another game. The old register is kept beside the new one
// under a dated name ("user-2026-12-31.qlr", then "user-2026-12-31-2.qlr", ...), the register is
// written afresh with 50 free slots (in place, under its exclusive lock) and the Hall of Fame is
// rebuilt from it by qscore. It holds the game alone all the while: refused while any node runs,
// and a door that starts meanwhile waits until it is done.
#pragma once

#include <ostream>
#include <string>

#include "gamedir/game_directory.h"
#include "platform/clock.h"

namespace quill::qsysop {

/// The name of the dated copy of the register made on `today`; `number` 1 is the first of the day.
std::string DatedRegisterName(const ClockReading& today, int number);

/// Starts a new game in the game directory. Returns an exit status.
int NewGameCommand(const GameDirectory& directory, const ClockReading& today, std::ostream& out,
                   std::ostream& err);

}  // namespace quill::qsysop
