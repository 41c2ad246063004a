// The alibi comparison screen.
#include "game/alibi_screen.h"

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/input.h"
#include "doorkit/number_text.h"
#include "doorkit/text_files.h"
#include "game/game_state.h"
#include "game/house_map_view.h"
#include "game/questioning.h"

namespace quill {

AlibiRow AlibiRowOf(const Game& game, int suspect) {
  const CaseData& data = game.caseData;
  AlibiRow row;
  const std::string number = NumberText(suspect);
  row.number = number.substr(number.size() - 2) + ":";
  row.name = SuspectName[suspect];
  if (suspect == data.victim) {
    row.partner = "Murdered";
  } else if (data.suspectState[suspect] != 2) {
    row.partner = "Not Found Yet";
  } else {
    row.partner = AlibiPartnerName(game, suspect);
  }
  if (data.suspectState[suspect] == 2) {
    row.room = RoomNameOf(game, data.alibiRoom[suspect]);
  }
  return row;
}

void CompareAlibis(Game& game) {
  Door& door = game.door;
  const std::string mapBlanks = BlankLine.substr(BlankLine.size() - kMapColumns);
  for (int row = 1; row <= kMapRows; ++row) {
    Display(door, mapBlanks, 0, 0, 0, 0, row, 1, 0, 0, 0, 0);
  }
  Display(door, BlankLine.substr(BlankLine.size() - 75), 0, 0, 0, 0, 22, 1, 0, 0, 0, 0);
  ShowAnsiFile(door, "alibi.ans", 0, 1);
  for (int suspect = 1; suspect <= 10; ++suspect) {
    const AlibiRow texts = AlibiRowOf(game, suspect);
    const int row = 2 * suspect + 1;
    Display(door, texts.number, 14, 1, 0, 0, row, 2, 0, 0, 0, 0);
    Display(door, texts.name, 10, 1, 0, 0, row, 6, 0, 0, 0, 0);
    Display(door, texts.partner, 12, 1, 0, 0, row, 16, 0, 0, 0, 0);
    if (!texts.room.empty()) Display(door, texts.room, 15, 1, 0, 0, row, 30, 0, 0, 0, 0);
  }
  PressEnter(door);
  RedrawMap(game);
}

}  // namespace quill
