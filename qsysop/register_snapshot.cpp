/*
 * Reads the register into a snapshot for the sysop's commands. ReadRegister opens and locks the
 * register and reads each whole record. It keeps the taken slots, each with whether a door plays
 * it, and collects damage lines instead of failing. ReportDamage prints those lines, and Shown and
 * SlotName format fields for the terminal.
 */
#include "qsysop/register_snapshot.h"

#include "gamedir/detective_record.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quill::qsysop {

bool ReadRegister(const GameDirectory& directory, RegisterFile& file, LockMode mode,
                  VisitLocks& visits, RegisterSnapshot& snapshot, std::ostream& err) {
  // Cleared first so the caller never sees slots or damage left from an earlier read, even on a
  // false return.
  snapshot = {};
  int error = file.Open(directory, mode);
  // A missing register gets its own hint about the directory; any other open or size error is
  // reported below.
  if (error == error::kFileNotFound) {
    err << "qsysop: there is no register " << kRegisterFile
        << " here; run qsysop in the game directory or name it with -d DIR\n";
    return false;
  }
  off_t size = 0;
  if (error == 0) error = file.Size(size);
  if (error != 0) {
    err << "qsysop: cannot open the register " << kRegisterFile << ": " << ErrorReport(error)
        << "\n";
    return false;
  }
  if (size < kRegisterSize)
    snapshot.damage.push_back(std::string(kRegisterFile) + " is " + std::to_string(size) +
                              " bytes long; its 50 records need " + std::to_string(kRegisterSize));
  // Counts only whole records up to kRegisterSize: a trailing partial record and any bytes past
  // the 50 records are not read.
  const int wholeRecords = static_cast<int>(std::min<off_t>(size, kRegisterSize) /
                                            static_cast<off_t>(kDetectiveRecordSize));
  for (int slot = 1; slot <= wholeRecords; ++slot) {
    std::string bytes;
    if (const int readError = file.ReadBytes(slot, bytes); readError != 0) {
      err << "qsysop: cannot read slot " << slot << " of " << kRegisterFile << ": "
          << ErrorReport(readError) << "\n";
      return false;
    }
    if (IsDamagedRecord(bytes))
      snapshot.damage.push_back("slot " + std::to_string(slot) +
                                " holds bytes that are not a record");
    SlotEntry entry;
    entry.slot = slot;
    entry.record = DecodeDetective(bytes);
    // A damaged slot stays in the damage list and is also kept as taken unless it decodes as free;
    // free slots are skipped before the lock query.
    if (IsFreeSlot(entry.record)) continue;
    if (const int lockError = visits.IsSlotInPlay(slot, entry.inPlay); lockError != 0) {
      err << "qsysop: cannot tell who is playing (" << kVisitLockFile
          << "): " << ErrorReport(lockError) << "\n";
      return false;
    }
    snapshot.taken.push_back(entry);
  }
  return true;
}

void ReportDamage(const RegisterSnapshot& snapshot, std::string_view outcome, std::ostream& err) {
  err << "qsysop: the register " << kRegisterFile << " is damaged:\n";
  for (const std::string& line : snapshot.damage) err << "  " << line << "\n";
  err << "qsysop: " << outcome << "\n";
}

std::string Shown(std::string_view field) {
  return Cp437ToUtf8(TrailingBlanksTrimmed(field));
}

std::string SlotName(const SlotEntry& entry) {
  return "slot " + std::to_string(entry.slot) + " (" + Shown(entry.record.detectiveName) +
         ", owner " + Shown(entry.record.ownerName) + ")";
}

}  // namespace quill::qsysop
