// The monthly record "top.qlr": on the first daily run of a new month it records last month's
// leader, raises the best score to date when beaten, and starts every detective's month afresh.
#pragma once

#include "gamedir/game_directory.h"
#include "platform/clock.h"

/// Keeps "top.qlr" in `gameDirectory` for the day `today`. Does nothing when the month in the
/// file's first line is already today's month. Returns 0 or an error number of the error trap.
int UpdateMonthlyTop(const quill::GameDirectory& gameDirectory, const quill::ClockReading& today);
