// qsysop remove and qsysop purge: slots of the register freed by the sysop. Both hold the game
// open as a door does (so no new game is made meanwhile) and the register's exclusive lock while
// they decide and write, and write each freed slot in place in the form a new installation's
// register holds. A slot a door is playing is never freed: the door writes its detective back
// at the end of the visit.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "gamedir/game_directory.h"
#include "platform/clock.h"

namespace quill::qsysop {

/// Frees one slot, given by its number (1..50) or by its detective's name (blanks at the end and
/// the case of letters do not count; the name must fit one taken slot only). Returns an exit
/// status.
int RemoveCommand(const GameDirectory& directory, const std::string& slotOrName, std::ostream& out,
                  std::ostream& err);

/// What a purge frees: slots last played more than `days` days ago, and with `unsaved` the slots
/// of detectives created but never saved (the last-played date "00/00/0000"). At least one.
struct PurgeChoice {
  std::optional<long> days;
  bool unsaved = false;
};

/// Frees the slots `choice` names, counting from `today`. Slots being played, and slots whose
/// date is not a date, are kept and listed (never-saved ones only when they are not purged).
/// Returns an exit status.
int PurgeCommand(const GameDirectory& directory, const PurgeChoice& choice,
                 const ClockReading& today, std::ostream& out, std::ostream& err);

}  // namespace quill::qsysop
