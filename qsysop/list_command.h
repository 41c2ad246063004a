// qsysop list: every taken slot of the register, in columns a sysop reads or as CSV for scripts.
#pragma once

#include <ostream>

#include "gamedir/game_directory.h"

namespace quill::qsysop {

/// Lists the taken slots on `out` (slot, owner, detective, points, cases solved, times murdered,
/// last played, whether a door plays it now). A damaged register is listed as far as it can be
/// read, its faults on `err`. Returns an exit status.
int ListCommand(const GameDirectory& directory, bool csv, std::ostream& out, std::ostream& err);

}  // namespace quill::qsysop
