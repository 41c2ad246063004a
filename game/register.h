// The door's use of the detective register "user.qlr" (the file and its lock: register_file.h):
// the caller's detective found or created at the start of a visit, and records read and written
// by slot. Reads hold the register's shared lock, writes its exclusive lock; the claim of a free
// slot searches and writes under one exclusive lock so two new callers never get the same slot.
// The slot found or claimed is taken for the visit (visit_locks.h) before the register's lock is
// let go, and stays taken to the end of the visit: the sysop's tool never frees a slot that a
// door will write back, and no second door plays the same detective meanwhile.
#pragma once

#include <string>

#include "game/game_state.h"
#include "gamedir/register_file.h"

namespace quill {

struct Door;
struct Game;
class VisitLocks;

/// Reads record `slot` (1..50) of the directory's register. Returns 0 or an error number (62 for a
/// register that ends early, 63 for a slot outside 1..50).
int ReadDetective(const GameDirectory& directory, int slot, DetectiveRecord& record);
/// Writes record `slot` (1..50) whole. Returns 0 or an error number.
int WriteDetective(const GameDirectory& directory, int slot, const DetectiveRecord& record);

/// Result of looking the caller up.
struct DetectiveSearch {
  int foundSlot = 0;  ///< the lowest slot owned by the caller, 0 when none
  int freeSlot = 0;   ///< the lowest free slot, 0 when none
  /// The caller's slot is being played by another door right now and was not taken.
  bool playedElsewhere = false;
  int otherNode = 0;  ///< that door's node, 0 when not known
  /// The new detective's name is held by another caller's detective; nothing was written.
  bool nameTaken = false;
};

/// Scans slots 1..50 for `ownerKey` (exact, all 20 characters) and takes the caller's slot, when
/// found, for this visit on `node` (`visits`), unless another door plays it. Returns 0 or an
/// error number (63 when no slot is free and some slot holds no record: a damaged register, not
/// a full one).
int SearchRegister(const GameDirectory& directory, const std::string& ownerKey, int node,
                   DetectiveSearch& search, VisitLocks& visits);

/// Under one exclusive lock: finds the caller again (another node may have created him since
/// the search), else writes `newRecord` into the lowest free slot, unless another caller's
/// detective holds its name (FoldedDetectiveName; `claim.nameTaken`, nothing written).
/// `claim.foundSlot` is the caller's slot, 0 when the register is full or the name taken; the
/// slot is taken for this visit on `node` (`visits`) unless another door plays it
/// (`claim.playedElsewhere`). Returns 0 or an error number.
int ClaimDetective(const GameDirectory& directory, const std::string& ownerKey,
                   const DetectiveRecord& newRecord, int node, DetectiveSearch& claim,
                   VisitLocks& visits);

/// Writes the current detective (game.record) to slot game.recordNumber; a failure ends the
/// program through the error trap.
void WriteCurrentDetective(Game& game);

/// Turns the caller away (never returning) when his detective is on a case on another node,
/// before he is shown or asked anything; otherwise takes his slot for this visit. A caller
/// without a detective has nothing to check.
void TurnAwayIfPlayedElsewhere(Game& game);

/// Finds or creates the caller's detective, then goes on to the day's cases (or, with the
/// register full, to the Hall of Fame). Never returns.
[[noreturn]] void FindDetective(Game& game);

}  // namespace quill
