// The sysop's two status rows (24 and 25 of the local console, never sent to the caller) and the
// door's time accounting, recomputed each time the status is drawn.
#pragma once

namespace quill {

struct Door;

/// Recomputes clockMinute, minutesInDoor, minutesUsed and timeLeft from the clock.
void UpdateTimeAccounting(Door& door);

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
