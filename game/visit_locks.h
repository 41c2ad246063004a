// Who is in the game right now, told through the lock file "visits.lck" beside the register.
// Its bytes are never written, only locked:
//
//   byte 0      every running door holds a shared lock on it from the start of its visit to the
//               end; the sysop's new game holds it alone, so it starts only when no node runs
//               and no node starts while it runs (a starting door waits for it)
//   byte n      (n = 1..50) the door playing slot n holds a shared lock on it from the moment it
//               finds or claims the slot, under the register's lock, to the end of the visit
//
// The door writes its detective back by slot number at the end of the visit, so the sysop's
// tool frees a slot only while holding the register's exclusive lock and seeing no lock on the
// slot's byte: a door cannot find or claim the slot between the test and the write. Doors only
// ever take shared locks here, so no node ever waits for another one.
#pragma once

#include "platform/byte_locks.h"

namespace quill {

inline constexpr const char* kVisitLockFile = "visits.lck";

class VisitLocks {
 public:
  /// The door: holds the game open until this object ends; waits while a new game is made.
  int HoldGameOpen();
  /// The door: marks `slot` as being played until this object ends. Called while holding the
  /// register's lock.
  int MarkSlotInPlay(int slot);

  /// The sysop: holds the game alone until this object ends; `alone` is false (and nothing is
  /// held) while any door holds it open.
  int TryHoldGameAlone(bool& alone);
  /// The sysop: whether some door plays `slot` now. Ask while holding the register's lock.
  int IsSlotInPlay(int slot, bool& inPlay);

 private:
  int Ready();
  ByteLocks file_;
};

}  // namespace quill
