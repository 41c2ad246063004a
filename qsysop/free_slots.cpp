/*
 * Both commands in this file free register slots through OpenForFreeing. It holds the game open,
 * reads the register under its exclusive lock, refuses a damaged register, and then writes
 * FreeDetective() into each chosen slot. RemoveCommand resolves its argument with Named, by slot
 * number or by folded name, and frees only a single match that is not being played. PurgeCommand
 * walks every taken slot and sorts it into one of two purge kinds, keeping slots that are played
 * or carry no readable date. It stops at the first failed write and leaves earlier frees in place.
 */
#include "qsysop/free_slots.h"

#include <optional>
#include <vector>

#include "gamedir/detective_record.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "qsysop/exit_status.h"
#include "qsysop/play_date.h"
#include "qsysop/register_snapshot.h"

namespace quill::qsysop {
namespace {

// Handed to ReportDamage whenever the register read shows damage, so the sysop learns that no slot
// was touched.
constexpr const char* kNothingChanged =
    "nothing was changed; a damaged register is never rewritten";

// The register opened for freeing slots: the game held open, the register's exclusive lock held.
struct OpenForFreeing {
  // Only the lock helper is built here; file and snapshot stay empty until Open fills them.
  explicit OpenForFreeing(const GameDirectory& gameDirectory)
      : directory(gameDirectory), visits(gameDirectory) {}

  // A reference, so the GameDirectory must outlive this object.
  const GameDirectory& directory;
  // Holds the game open for as long as this object lives.
  VisitLocks visits;
  // Stays open and exclusively locked after Open, so Free writes under the same lock the decision
  // was made under.
  RegisterFile file;
  RegisterSnapshot snapshot;

  // Order matters: the game is held open before the register is read and locked, and the read is
  // given visits. Returns false after writing the reason on err.
  bool Open(std::ostream& err) {
    if (const int error = visits.HoldGameOpen(); error != 0) {
      err << "qsysop: cannot use " << kVisitLockFile << ": " << ErrorReport(error) << "\n";
      return false;
    }
    if (!ReadRegister(directory, file, LockMode::Exclusive, visits, snapshot, err)) return false;
    if (!snapshot.damage.empty()) {
      ReportDamage(snapshot, kNothingChanged, err);
      return false;
    }
    return true;
  }

  // Returns the write's error code, 0 on success, and reports a failure itself, so callers only
  // test for nonzero.
  int Free(const SlotEntry& entry, std::ostream& err) {
    const int error = file.Write(entry.slot, FreeDetective());
    if (error != 0)
      err << "qsysop: could not free " << SlotName(entry) << ": " << ErrorReport(error) << "\n";
    return error;
  }
};

// The date a new detective's record holds until his first case is saved.
bool IsNeverSaved(std::string_view lastPlayed) {
  // Compared in shown form, after Shown has converted the stored field.
  return Shown(lastPlayed) == "00/00/0000";
}

// Nine digits at most keeps std::stoi within int. "0" passes here and is then rejected by the
// range check.
bool IsSlotNumber(const std::string& text) {
  return !text.empty() && text.size() <= 9 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// The taken slots that `slotOrName` names; a free slot given by number is reported here.
std::vector<SlotEntry> Named(const RegisterSnapshot& snapshot, const std::string& slotOrName,
                             std::ostream& err) {
  std::vector<SlotEntry> named;
  if (IsSlotNumber(slotOrName)) {
    const int slot = std::stoi(slotOrName);
    // For example, "0" is refused here rather than matched against taken slots.
    if (slot < 1 || slot > kMaxDetectives) {
      err << "qsysop: there is no slot " << slotOrName << "; slots are 1 to " << kMaxDetectives
          << "\n";
      return named;
    }
    for (const SlotEntry& entry : snapshot.taken)
      if (entry.slot == slot) named.push_back(entry);
    if (named.empty()) err << "qsysop: slot " << slot << " is free already; nothing was removed\n";
    return named;
  }
  // Names are stored in code page 437; the sysop types them on a UTF-8 terminal ("José").
  const std::string wanted = FoldedDetectiveName(Utf8ToCp437(slotOrName).value_or(slotOrName));
  // Every match is collected, so the caller can refuse a name shared by several slots.
  for (const SlotEntry& entry : snapshot.taken)
    if (FoldedDetectiveName(entry.record.detectiveName) == wanted) named.push_back(entry);
  if (named.empty())
    err << "qsysop: no detective is named \"" << slotOrName << "\"; nothing was removed\n";
  return named;
}

}  // namespace

int RemoveCommand(const GameDirectory& directory, const std::string& slotOrName, std::ostream& out,
                  std::ostream& err) {
  OpenForFreeing reg(directory);
  if (!reg.Open(err)) return kExitNotDone;
  const std::vector<SlotEntry> named = Named(reg.snapshot, slotOrName, err);
  if (named.empty()) return kExitNotDone;
  // Each match is listed with its slot, because a slot number names one slot only.
  if (named.size() > 1) {
    err << "qsysop: " << named.size() << " detectives are named \"" << slotOrName
        << "\"; nothing was removed. Remove one by its slot number:\n";
    for (const SlotEntry& entry : named) err << "  " << SlotName(entry) << "\n";
    return kExitNotDone;
  }
  const SlotEntry& entry = named.front();
  if (entry.inPlay) {
    err << "qsysop: " << SlotName(entry)
        << " is being played right now; nothing was removed. Try again when the visit is over.\n";
    return kExitNotDone;
  }
  if (reg.Free(entry, err) != 0) return kExitNotDone;
  out << "Removed " << SlotName(entry) << ", last played " << Shown(entry.record.lastPlayed)
      << "; the slot is free.\n";
  return kExitDone;
}

// Only slots that qualify are checked for play, so a played slot that would not be purged anyway
// is not listed as kept.
int PurgeCommand(const GameDirectory& directory, const PurgeChoice& choice,
                 const ClockReading& today, std::ostream& out, std::ostream& err) {
  OpenForFreeing reg(directory);
  if (!reg.Open(err)) return kExitNotDone;
  // Dates become day numbers, so an age is a plain subtraction.
  const long todayNumber = DayNumber(today);
  // Counted apart, each purge said in its own line: [0] by days, [1] never saved.
  int removed[2] = {0, 0};
  int kept[2] = {0, 0};
  for (const SlotEntry& entry : reg.snapshot.taken) {
    const bool unsaved = IsNeverSaved(entry.record.lastPlayed);
    // Kind 1 is used only when a never-saved slot falls under --unsaved. A never-saved slot kept
    // during a DAYS-only purge counts in the DAYS tally, kind 0.
    const int kind = unsaved && choice.unsaved ? 1 : 0;
    const std::optional<long> played = PlayedDay(entry.record.lastPlayed);
    long age = 0;
    if (unsaved) {
      // When only DAYS is given, a never-saved slot is listed as kept. When only --unsaved is
      // given, this branch is not reached.
      if (!choice.unsaved) {
        if (choice.days) {
          out << "Kept " << SlotName(entry) << ": never saved (purge --unsaved frees it).\n";
          ++kept[kind];
        }
        continue;
      }
    } else if (!choice.days) {
      // With only --unsaved, saved slots are passed over silently.
      continue;
    } else if (!played) {
      out << "Kept " << SlotName(entry) << ": its last-played date \""
          << Shown(entry.record.lastPlayed) << "\" is not a date.\n";
      ++kept[kind];
      continue;
    } else {
      // For example, today 100 and played 70 give an age of 30. DAYS 30 keeps the slot ("more
      // than"); DAYS 29 frees it.
      age = todayNumber - *played;
      if (age <= *choice.days) continue;
    }
    if (entry.inPlay) {
      out << "Kept " << SlotName(entry) << ": it is being played right now.\n";
      ++kept[kind];
      continue;
    }
    // The purge stops at the first failed write and reports how many slots were already freed.
    if (reg.Free(entry, err) != 0) {
      err << "qsysop: purge stopped; " << removed[0] + removed[1] << " slots were freed before\n";
      return kExitNotDone;
    }
    if (unsaved) {
      out << "Removed " << SlotName(entry) << ", never saved.\n";
    } else {
      out << "Removed " << SlotName(entry) << ", last played " << Shown(entry.record.lastPlayed)
          << " (" << age << " days ago).\n";
    }
    ++removed[kind];
  }
  // A summary is printed only for each purge that was asked for. The exit status is done even if
  // nothing was removed.
  if (choice.days)
    out << "Purge of detectives not played for more than " << *choice.days
        << (*choice.days == 1 ? " day" : " days") << ": " << removed[0] << " removed, " << kept[0]
        << " kept.\n";
  if (choice.unsaved)
    out << "Purge of detectives never saved: " << removed[1] << " removed, " << kept[1]
        << " kept.\n";
  return kExitDone;
}

}  // namespace quill::qsysop
