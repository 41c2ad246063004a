// Who is in the game right now, told through the lock file "visits.lck" beside the register.
// Its bytes are locked, and one part of it holds notes:
//
//   byte 0      every running door holds a shared lock on it from the start of its visit to the
//               end; the sysop's new game holds it alone, so it starts only when no node runs
//               and no node starts while it runs (a starting door waits for it)
//   byte n      (n = 1..50) the door playing slot n holds it alone from the moment it finds or
//               claims the slot, under the register's lock, to the end of the visit. It is taken
//               without waiting: a detective is played on one node at a time, because two doors
//               holding one record would each write back their own and lose the other's case
//   bytes 64 + 8 (n - 1), 8 bytes
//               the node number of the door that last took slot n, right-aligned text; written
//               just after byte n is taken and read only while another door holds byte n, to
//               tell the caller where his detective is being played
//
// The door writes its detective back by slot number at the end of the visit, so the sysop's
// tool frees a slot only while holding the register's exclusive lock and seeing no lock on the
// slot's byte: a door cannot find or claim the slot between the test and the write. No node
// ever waits for another one here.
#pragma once

#include <string>

#include "gamedir/game_directory.h"
#include "platform/byte_locks.h"

namespace quill {

class VisitLocks {
 public:
  /// The lock file of `directory`, opened when first needed.
  explicit VisitLocks(const GameDirectory& directory) : path_(directory.VisitLocks()) {}

  /// The door: holds the game open until this object ends; waits while a new game is made.
  int HoldGameOpen();
  /// The door: takes `slot` for this visit, without waiting, until this object ends, and notes
  /// `node` as the one playing it. When another door plays the slot, `taken` is false and
  /// `otherNode` is that door's node (0 when not known). Called while holding the register's
  /// lock.
  int TakeSlot(int slot, int node, bool& taken, int& otherNode);

  /// The sysop: holds the game alone until this object ends; `alone` is false (and nothing is
  /// held) while any door holds it open.
  int TryHoldGameAlone(bool& alone);
  /// The sysop: whether some door plays `slot` now. Ask while holding the register's lock.
  int IsSlotInPlay(int slot, bool& inPlay);

 private:
  int Ready();
  std::string path_;
  ByteLocks file_;
};

}  // namespace quill
