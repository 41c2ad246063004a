#include "game/message_rows.h"

#include "game/game_state.h"

namespace quill {

void ClearMessageRow(Door& door, int row, Color fore) {
  Display(door, BlankLine, {.fore = fore, .row = row, .col = 1});
}

void ClearMessageRows(Door& door) {
  ClearMessageRow(door, kMessageRow);
  ClearMessageRow(door, kPromptRow);
}

InputOptions KeyOnMessageRow() {
  return SilentKeyAt(kMessageRow, 1);
}

// The cursor waits after "Selection:" on the prompt row, where the command's name will show;
// the key moves it nowhere (a new line from the last row of the window would scroll the screen).
InputOptions SelectionKey() {
  InputOptions options = SilentKeyAt(kPromptRow, 12);
  options.newLine = false;
  options.cursorKeysWalk = true;
  return options;
}

}  // namespace quill
