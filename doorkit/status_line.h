// The sysop's two status rows (24 and 25 of the local console, never sent to the caller) and the
// door's time accounting, recomputed each time the status is drawn.
#pragma once

#include <cstdint>

namespace quill {

struct Door;

/// Recomputes clockMinute, minutesInDoor, minutesUsed and timeLeft from the clock. The caller's
/// time is kept to the second: minutesInDoor and timeLeft are the whole minutes played and left
/// (rounded down; 0 when the time is spent).
void UpdateTimeAccounting(Door& door);

/// Seconds since the door started (across midnight too).
std::int64_t SecondsInDoor(const Door& door);

/// Seconds the caller has left of the minutes his board granted, less the sysop's adjustment;
/// 0 or below once they are spent.
std::int64_t SecondsLeft(const Door& door);

/// Recomputes the time fields and draws the status rows. They are drawn with the local display
/// off too (the screen above them blank but for a note), so the sysop, at the console or in a
/// watcher, always sees the node's state and why the screen is empty.
void StatusLine(Door& door);

/// From now on a change of the caller's terminal size redraws the status (which shows it), unless
/// the key legend stands in its place.
void ShowCallerTerminalChanges(Door& door);

/// The sysop's Home key: switches the two rows between the status and the key legend.
void ToggleLegend(Door& door);

}  // namespace quill
