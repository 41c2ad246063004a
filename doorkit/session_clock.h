// The clock as the door reads it: seconds of the day and waits in whole seconds.
#pragma once

#include <cstdint>

namespace quill {

struct Door;

/// Hours × 3600 + minutes × 60 + seconds of the clock.
std::int32_t SecondsSinceMidnight(const Door& door);

/// Waits `seconds` (0 returns at once); the local screen is brought up to date first.
void Delay(Door& door, int seconds);

/// Waits up to `seconds`, ending early when a key is pressed at the local keyboard (the key is
/// consumed).
void DelayOrLocalKey(Door& door, int seconds);

}  // namespace quill
