// The detective register "user.qlr": 50 records of 101 bytes (layout in detective_record.h),
// record n at offset 101 × (n − 1). Several nodes share it, so every access holds a lock on the
// whole file: shared for reads, exclusive for writes and for the claim of a free slot, which
// searches and writes under one lock so two new callers never get the same slot.
#pragma once

#include <string>

#include "game/game_state.h"

namespace quill {

struct Door;
struct Game;

inline constexpr const char* kRegisterFile = "user.qlr";

/// Reads record `slot` (1..50). Returns 0 or an error number (62 for a register that ends early,
/// 63 for a slot outside 1..50).
int ReadDetective(int slot, DetectiveRecord& record);
/// Writes record `slot` (1..50) whole. Returns 0 or an error number.
int WriteDetective(int slot, const DetectiveRecord& record);

/// Result of looking the caller up.
struct DetectiveSearch {
  int foundSlot = 0;  ///< the lowest slot owned by the caller, 0 when none
  int freeSlot = 0;   ///< the lowest free slot, 0 when none
};

/// Scans slots 1..50 for `ownerKey` (exact, all 20 characters). Returns 0 or an error number.
int SearchRegister(const std::string& ownerKey, DetectiveSearch& search);

/// Under one exclusive lock: finds the caller again (another node may have created him since
/// the search), else writes `newRecord` into the lowest free slot. `slot` is the caller's slot,
/// 0 when the register is full. Returns 0 or an error number.
int ClaimDetective(const std::string& ownerKey, const DetectiveRecord& newRecord, int& slot);

/// Writes the current detective (game.record) to slot game.recordNumber; a failure ends the
/// program through the error trap.
void WriteCurrentDetective(Game& game);

/// Finds or creates the caller's detective, then goes on to the day's cases (or, with the
/// register full, to the Hall of Fame). Never returns.
[[noreturn]] void FindDetective(Game& game);

}  // namespace quill
