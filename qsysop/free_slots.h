// qsysop remove and qsysop purge: slots of the register freed by the sysop. Both hold the game
// open as a door does (so no new game is made meanwhile) and the register's exclusive lock while
// they decide and write, and write each freed slot in place in the form a new installation's
// register holds. A slot a door is playing is never freed: the door writes its detective back
// at the end of the visit.
#pragma once

#include <ostream>
#include <string>

#include "platform/clock.h"

namespace quill::qsysop {

/// Frees one slot, given by its number (1..50) or by its detective's name (blanks at the end and
/// the case of letters do not count; the name must fit one taken slot only). Returns an exit
/// status.
int RemoveCommand(const std::string& slotOrName, std::ostream& out, std::ostream& err);

/// Frees every slot last played more than `days` days before `today`. Slots whose date is not a
/// date, and slots being played, are kept and listed. Returns an exit status.
int PurgeCommand(long days, const ClockReading& today, std::ostream& out, std::ostream& err);

}  // namespace quill::qsysop
