/*
 * Binds a process-wide lock-wait watcher to the door, which checks the caller's line and the
 * seconds waited against LockWaitLimitSeconds. During an ordinary wait, a hang-up ends the session
 * through CarrierLost. An over-long wait logs the lock and its holder, shows the busy message and
 * ends the visit. SavingProgress puts its name into door.savingProgress and restores the outer
 * name when destroyed, so nested saves unwind in order.
 */
#include "doorkit/lock_waiting.h"

#include <utility>

#include "doorkit/carrier.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/end_session.h"
#include "doorkit/error_trap.h"
#include "doorkit/session_clock.h"
#include "platform/files.h"
#include "platform/lock_wait.h"
#include "platform/signals.h"

namespace quill {
namespace {

void LogWait(Door& door, const LockWait& wait, const std::string& outcome) {
  const ClockReading now = door.clock.Now();
  AppendToErrorLog(door, "Vantry: node " + std::to_string(door.caller.nodeNumber) + " waited " +
                             std::to_string(wait.secondsWaited) + " s for " +
                             std::string(wait.lockName) + " ON " + DateText(now) + " AT " +
                             TimeText(now) + " (" + LockHolderText(wait.lockPath) +
                             "): " + outcome);
}

[[noreturn]] void GameBusy(Door& door, const LockWait& wait) {
  LogWait(door, wait, "the caller was told the game is busy");
  const std::string message = "The game is busy right now, please try again in a few minutes.";
  // The message is padded to 77 columns so that earlier text on the message row is blanked.
  Display(door, message + std::string(77 - message.size(), ' '),
          {.fore = LightRed, .row = kMessageRow, .col = 1});
  Delay(door, 3);
  EndSession(door, Goodbye::Say);
}

bool CallerGone(Door& door) {
  if (door.carrierLost || LineSignalRaised()) return true;
  if (door.caller.localMode || door.link == nullptr) return false;
  door.link->CharactersWaiting();  // reads what arrived, so a hang-up on the line shows
  return door.link->CarrierMissing();
}

// True keeps waiting. Only a saving wait can return false, and only after a hang-up once the limit
// is reached.
bool WatchWait(Door& door, int limitSeconds, const LockWait& wait) {
  const bool gone = CallerGone(door);
  if (!door.savingProgress.empty()) {
    if (!gone || wait.secondsWaited < limitSeconds) return true;
    LogWait(door, wait, "the caller had hung up; not saved: " + door.savingProgress);
    return false;
  }
  if (gone) CarrierLost(door);
  if (wait.secondsWaited >= limitSeconds) GameBusy(door, wait);
  return true;
}

}  // namespace

void WatchLockWaits(Door& door) {
  const int limitSeconds = LockWaitLimitSeconds();
  SetLockWaitWatcher(
      [&door, limitSeconds](const LockWait& wait) { return WatchWait(door, limitSeconds, wait); });
}

SavingProgress::SavingProgress(Door& door, std::string what)
    : door_(door), outer_(std::exchange(door.savingProgress, std::move(what))) {}

SavingProgress::~SavingProgress() {
  door_.savingProgress = std::move(outer_);
}

}  // namespace quill
