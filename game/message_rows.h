// The two rows under the case screen where the game speaks to the caller (the message row and
// the prompt row), and the one-key questions the game asks there again and again.
#pragma once

#include "platform/color.h"
#include "doorkit/display.h"
#include "doorkit/input.h"

namespace quill {

struct Door;

/// Blanks `row` (the message or the prompt row) from column 1, the blanks in `fore`.
void ClearMessageRow(Door& door, int row, Color fore = White);

/// Blanks the message row and the prompt row.
void ClearMessageRows(Door& door);

/// One key, not shown, at the start of the message row: the game's yes-or-no answers, "press any
/// key" and the suspect's selection.
InputOptions KeyOnMessageRow();

/// The case's command at "Selection:": one key, not shown, the caller's cursor keys walking as
/// the key pad's digits.
InputOptions SelectionKey();

}  // namespace quill
