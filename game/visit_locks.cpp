/*
 * Takes or tests byte locks on the visit lock file: byte 0 for the game being open, bytes 1 to
 * kMaxDetectives for slots. Each public call goes through Ready first, which opens the file on
 * first need, so the calls can come in any order.
 */
#include "game/visit_locks.h"

#include "game/game_state.h"
#include "platform/files.h"

namespace quill {
namespace {

constexpr off_t kGameOpenByte = 0;

}  // namespace

int VisitLocks::Ready() {
  return file_.IsOpen() ? 0 : file_.Open(kVisitLockFile);
}

int VisitLocks::HoldGameOpen() {
  if (const int error = Ready(); error != 0) return error;
  return file_.HoldShared(kGameOpenByte);
}

int VisitLocks::MarkSlotInPlay(int slot) {
  // Slot numbers outside 1 to kMaxDetectives are refused before the file is opened, so byte 0 is
  // never taken for a slot.
  if (slot < 1 || slot > kMaxDetectives) return error::kBadRecordNumber;
  if (const int error = Ready(); error != 0) return error;
  return file_.HoldShared(slot);
}

int VisitLocks::TryHoldGameAlone(bool& alone) {
  alone = false;
  if (const int error = Ready(); error != 0) return error;
  return file_.TryHoldAlone(kGameOpenByte, alone);
}

int VisitLocks::IsSlotInPlay(int slot, bool& inPlay) {
  inPlay = false;
  if (slot < 1 || slot > kMaxDetectives) return error::kBadRecordNumber;
  if (const int error = Ready(); error != 0) return error;
  return file_.IsHeldElsewhere(slot, inPlay);
}

}  // namespace quill
