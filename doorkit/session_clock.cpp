#include "doorkit/session_clock.h"

#include "doorkit/door.h"

namespace quill {

std::int32_t SecondsSinceMidnight(const Door& door) { return SecondsOfDay(door.clock.Now()); }

void Delay(Door& door, int seconds) {
  PresentLocal(door);
  if (seconds > 0) door.clock.SleepMillis(static_cast<std::int64_t>(seconds) * 1000);
}

void DelayOrLocalKey(Door& door, int seconds) {
  PresentLocal(door);
  const std::int64_t end = door.clock.MonotonicMillis() + static_cast<std::int64_t>(seconds) * 1000;
  while (door.clock.MonotonicMillis() < end) {
    if (door.terminal != nullptr && door.terminal->PollKey() != 0) return;
    door.clock.SleepMillis(50);
  }
}

}  // namespace quill
