// The door's watch over its waits for locks that other nodes or the sysop's tools hold (the
// register, visits.lck, daily.lck, score.lck, a board's user file). A stopped holder must not keep
// the caller waiting for ever: once a second the door looks at the caller's line and its signals
// and at how long it has waited. A hang-up ends the call at once (the drop file goes back to the
// board); a wait longer than the limit (QUILLMOOR_LOCK_WAIT seconds, 60 by default) tells the
// caller the game is busy, logs which lock it waited for and who holds it (where the lock file
// says), and ends the visit. A wait that saves the caller's progress is never given up while the
// caller is there; after a hang-up it goes on up to the limit, then logs what was not saved.
#pragma once

#include <string>

namespace quill {

struct Door;

/// Makes every lock wait of the process watch `door` (once, when the door starts).
void WatchLockWaits(Door& door);

/// While alive, the door's lock waits save the caller's progress: `what` names it for the log
/// ("the detective of slot 7"). A wait given up after a hang-up fails with error 70.
class SavingProgress {
 public:
  SavingProgress(Door& door, std::string what);
  ~SavingProgress();
  SavingProgress(const SavingProgress&) = delete;
  SavingProgress& operator=(const SavingProgress&) = delete;

 private:
  Door& door_;
  std::string outer_;
};

}  // namespace quill
