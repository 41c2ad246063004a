// Drawing the house map and the marks the game puts on the house picture.
#include "game/house_map_view.h"

#include <string>

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/text_files.h"
#include "game/game_state.h"
#include "game/message_rows.h"
#include "platform/number_text.h"

namespace quill {

int HouseNumberToday(const Game& game) {
  return game.visitDay.day % 2 == 0 ? 1 : 2;
}

void DrawDetective(Game& game) {
  Display(game.door, "*", {.back = Blue, .row = game.detY, .col = game.detX});
}

void DrawTrail(Game& game, int x, int y) {
  Display(game.door, ".", {.fore = LightRed, .back = Blue, .row = y, .col = x});
}

void DrawMarker(Game& game, int x, int y) {
  const int code = game.houseMap.At(x, y);
  const bool suspect = code < 21;
  const std::string text = NumberText(suspect ? code - 10 : code - 30);
  Display(game.door, text.substr(text.size() - 1),
          {.fore = suspect ? Yellow : LightRed, .row = y, .col = x});
}

void DrawMurderLocation(Game& game, int x, int y) {
  Display(game.door, "!", {.row = y, .col = x});
}

void RedrawMap(Game& game) {
  Door& door = game.door;
  ClearMessageRow(door, kMessageRow, Black);
  ShowAnsiFile(door, "murder" + std::to_string(HouseNumberToday(game)) + ".ans", 0, 1);
  DrawMapMarks(game);
  DrawDetective(game);
}

void DrawMapMarks(Game& game) {
  const CaseData& data = game.caseData;
  for (int x = 1; x <= kMapColumns; ++x) {
    for (int y = 1; y <= kMapRows; ++y) {
      const int code = game.houseMap.At(x, y);
      if (code == cell::kTrail) {
        DrawTrail(game, x, y);
      } else if (code == cell::kMurderLocation && data.foundRoom != 0) {
        DrawMurderLocation(game, x, y);
      } else if ((code >= cell::kFirstSuspect && code <= cell::kLastSuspect &&
                  data.suspectState[code - 10] != SuspectState::Unseen) ||
                 (code >= cell::kFirstObject && code <= cell::kLastObject &&
                  data.objectState[code - 30] != ObjectState::Unseen)) {
        DrawMarker(game, x, y);
      }
    }
  }
}

}  // namespace quill
