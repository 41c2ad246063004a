#include "doorkit/session_clock.h"

#include <algorithm>

#include "doorkit/door.h"
#include "platform/signals.h"

namespace quill {

std::int32_t SecondsSinceMidnight(const Door& door) { return SecondsOfDay(door.clock.Now()); }

namespace {

// True once the caller is gone: the wait has nobody left to wait for, and the next look at the
// line ends the session (boards kill a door a few seconds after hanging up).
bool CallerGone(Door& door) {
  if (door.carrierLost || LineSignalRaised()) return true;
  return !door.caller.localMode && door.link != nullptr && door.link->CarrierMissing();
}

}  // namespace

void Delay(Door& door, int seconds) {
  PresentLocal(door);
  PresentCaller(door);
  const std::int64_t end = door.clock.MonotonicMillis() + static_cast<std::int64_t>(seconds) * 1000;
  while (door.clock.MonotonicMillis() < end && !CallerGone(door)) {
    door.clock.SleepMillis(std::min<std::int64_t>(100, end - door.clock.MonotonicMillis()));
  }
}

void DelayOrLocalKey(Door& door, int seconds) {
  PresentLocal(door);
  PresentCaller(door);
  const std::int64_t end = door.clock.MonotonicMillis() + static_cast<std::int64_t>(seconds) * 1000;
  while (door.clock.MonotonicMillis() < end) {
    if (PollSysopKey(door) != 0) return;
    door.clock.SleepMillis(50);
  }
}

}  // namespace quill
