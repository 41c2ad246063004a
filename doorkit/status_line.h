// The sysop's two status rows (24 and 25 of the local console, never sent to the caller) and the
// door's time accounting, recomputed each time the status is drawn.
#pragma once

namespace quill {

struct Door;

/// Recomputes clockMinute, minutesInDoor, minutesUsed and timeLeft from the clock.
void UpdateTimeAccounting(Door& door);

/// Recomputes the time fields and, with the local display on, draws the status rows.
void StatusLine(Door& door);

/// The sysop's Home key: switches the two rows between the status and the key legend.
void ToggleLegend(Door& door);

}  // namespace quill
