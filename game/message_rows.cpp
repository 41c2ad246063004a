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

// The cursor waits after "Selection:" on the prompt row, where the command's name will show.
InputOptions SelectionKey() {
  InputOptions options = SilentKeyAt(kPromptRow, 12);
  options.cursorKeysWalk = true;
  return options;
}

}  // namespace quill
