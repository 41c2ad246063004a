// The one status row that an 80 × 24 window has room for. The console's rows 24 and 25 hold
// either the status (node, speed, caller, program, minutes used, log-on time / date, level,
// calls, minutes left, clock) or the sysop-key legend; this row keeps what the sysop watches
// most: the node, the caller's name, the minutes left and the clock, or the function keys.
#pragma once

#include <array>

#include "platform/console_model.h"

namespace quill {

using CellRow = std::array<Cell, kScreenColumns>;

/// Row `row` (1-based) of the model.
CellRow ModelRow(const ConsoleModel& model, int row);

/// The condensed row made from the console's rows 24 and 25. Rows that hold neither the status
/// nor the legend (the local display switched off, a full-screen message) give row 24 as it is.
CellRow CondensedStatusRow(const CellRow& row24, const CellRow& row25);

}  // namespace quill
