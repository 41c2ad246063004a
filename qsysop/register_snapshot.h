// The register as the sysop's tool sees it: every record read under the register's lock, what is
// damaged in it, which slots are being played, and how a slot is named in what the tool prints.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "gamedir/register_file.h"
#include "gamedir/visit_locks.h"

namespace quill::qsysop {

/// A taken slot.
struct SlotEntry {
  int slot = 0;
  DetectiveRecord record;
  bool inPlay = false;  ///< a door is playing this detective now
};

struct RegisterSnapshot {
  std::vector<SlotEntry> taken;     ///< owned slots in slot order
  std::vector<std::string> damage;  ///< one line per fault found; empty for a sound register
};

/// Opens the directory's register under `mode` and reads it whole, asking `visits` which slots are
/// played. A register that cannot be opened or read is reported on `err` (false). A damaged one is
/// read as far as it goes and its faults are listed in the snapshot.
bool ReadRegister(const GameDirectory& directory, RegisterFile& file, LockMode mode,
                  VisitLocks& visits, RegisterSnapshot& snapshot, std::ostream& err);

/// Writes the damage on `err`, then `outcome` (what the command did about it).
void ReportDamage(const RegisterSnapshot& snapshot, std::string_view outcome, std::ostream& err);

/// A field of the register for the sysop's terminal: trailing blanks cut off, code page 437 shown
/// as UTF-8 (so control bytes in a name can never act on the terminal).
std::string Shown(std::string_view field);

/// `slot 7 (Sam Spade, owner John Caller)`.
std::string SlotName(const SlotEntry& entry);

}  // namespace quill::qsysop
