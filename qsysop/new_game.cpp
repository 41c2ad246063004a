/*
 * NewGameCommand first takes the game alone through VisitLocks and refuses if anyone else holds
 * it. ReplaceRegister then keeps the old register's bytes under a dated name and overwrites the
 * register with kMaxDetectives free records. Finally qscore is run to rebuild the Hall of Fame.
 * The RegisterFile is local to ReplaceRegister, so the register is released before qscore starts.
 * Every failure is reported on err and gives kExitNotDone. A qscore failure leaves the new
 * register in place.
 */
#include "qsysop/new_game.h"

#include <cstdio>

#include "gamedir/detective_record.h"
#include "gamedir/register_file.h"
#include "gamedir/score_run.h"
#include "gamedir/visit_locks.h"
#include "platform/directories.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "qsysop/exit_status.h"
#include "qsysop/register_snapshot.h"

namespace quill::qsysop {
namespace {

// Once numbers 1 to 999 for the day are all taken, KeepDatedCopy gives up with kFileAlreadyExists.
constexpr int kMostCopiesADay = 999;

std::string FreshRegister() {
  std::string bytes;
  // The register is exactly kMaxDetectives encoded free records laid end to end.
  for (int slot = 1; slot <= kMaxDetectives; ++slot) bytes += EncodeDetective(FreeDetective());
  return bytes;
}

// Writes the old register's bytes under the first dated name not taken yet.
int KeepDatedCopy(const GameDirectory& directory, const std::string& bytes,
                  const ClockReading& today, std::string& name) {
  for (int number = 1; number <= kMostCopiesADay; ++number) {
    name = DatedRegisterName(today, number);
    // Only kFileAlreadyExists moves on to the next number. Success or any other error ends the
    // search, with name left as the last name tried.
    const int result = CreateNewFile(directory.File(name), bytes);
    if (result != error::kFileAlreadyExists) return result;
  }
  return error::kFileAlreadyExists;
}

// The old register kept and the new one written, under the register's exclusive lock.
bool ReplaceRegister(const GameDirectory& directory, VisitLocks& game, const ClockReading& today,
                     std::ostream& out, std::ostream& err) {
  RegisterFile file;
  RegisterSnapshot snapshot;
  // The test ignores letter case, so a register whose name differs only in case is still kept.
  if (FileExistsNoCase(directory.Register())) {
    if (!ReadRegister(directory, file, LockMode::Exclusive, game, snapshot, err)) return false;
    if (!snapshot.damage.empty()) {
      ReportDamage(snapshot,
                   "no new game was started; the register is left as it is (move it away to "
                   "start with a fresh one)",
                   err);
      return false;
    }
    std::string old;
    std::string copyName;
    // The copy is read through the locked file, so it holds the very bytes the snapshot just
    // checked.
    int error = file.ReadWhole(old);
    // The copy is made before the overwrite, so if the copy fails the old register is left
    // untouched.
    if (error == 0) error = KeepDatedCopy(directory, old, today, copyName);
    if (error != 0) {
      err << "qsysop: could not keep a copy of the old register: " << ErrorReport(error)
          << "; no new game was started\n";
      return false;
    }
    const size_t taken = snapshot.taken.size();
    out << "Kept the old register (" << taken << (taken == 1 ? " detective" : " detectives")
        << ") as " << copyName << ".\n";
  } else {
    out << "There was no register " << kRegisterFile << ".\n";
    // With no register at all, one is opened exclusively with creation asked for, so the write
    // below has a file to go to.
    if (const int error = file.Open(directory, LockMode::Exclusive, true); error != 0) {
      err << "qsysop: cannot make the register " << kRegisterFile << ": " << ErrorReport(error)
          << "\n";
      return false;
    }
  }
  if (const int error = file.WriteWhole(FreshRegister()); error != 0) {
    err << "qsysop: could not write the new register: " << ErrorReport(error)
        << "; the old one is in the copy named above\n";
    return false;
  }
  out << "Wrote a new register " << kRegisterFile << " with " << kMaxDetectives << " free slots.\n";
  return true;
}

}  // namespace

// For example, 2026-12-31 gives "user-2026-12-31.qlr" for number 1 and "user-2026-12-31-2.qlr" for
// number 2.
std::string DatedRegisterName(const ClockReading& today, int number) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.year, today.month, today.day);
  std::string name = std::string("user-") + date;
  if (number > 1) name += "-" + std::to_string(number);
  return name + ".qlr";
}

int NewGameCommand(const GameDirectory& directory, const ClockReading& today, std::ostream& out,
                   std::ostream& err) {
  VisitLocks game(directory);
  bool alone = false;
  // An error opening the lock file is one failure, and alone being false is another: someone else
  // holds the game.
  if (const int error = game.TryHoldGameAlone(alone); error != 0) {
    err << "qsysop: cannot use " << kVisitLockFile << ": " << ErrorReport(error) << "\n";
    return kExitNotDone;
  }
  if (!alone) {
    err << "qsysop: the game is in use (a node is running, or another qsysop is at work); "
           "no new game was started. Try again when nobody is playing.\n";
    return kExitNotDone;
  }
  // The register's lock is let go before qscore runs: qscore reads the register under it.
  if (!ReplaceRegister(directory, game, today, out, err)) return kExitNotDone;
  // The result has three separate failures, tested in order: an error on a named file, qscore not
  // started, and qscore ending without a build.
  const ScoreRun run = RunScoreProgram(directory, "qsysop new-game");
  if (run.error != 0) {
    err << "qsysop: the Hall of Fame was not rebuilt: " << run.errorFile << ": "
        << ErrorReport(run.error) << "\n";
    return kExitNotDone;
  }
  if (!run.started) {
    err << "qsysop: the Hall of Fame was not rebuilt: qscore was not found in the game directory "
           "or beside qsysop\n";
    return kExitNotDone;
  }
  if (!run.built) {
    err << "qsysop: the Hall of Fame was not rebuilt: qscore ended with status " << run.exitStatus
        << "\n";
    return kExitNotDone;
  }
  out << "Rebuilt the Hall of Fame (score.txt).\n";
  return kExitDone;
}

}  // namespace quill::qsysop
