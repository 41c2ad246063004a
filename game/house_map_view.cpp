// Drawing the house map and the marks the game puts on the house picture.
#include "game/house_map_view.h"

#include <algorithm>
#include <string>

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/text_files.h"
#include "game/game_state.h"
#include "game/message_rows.h"
#include "platform/console_model.h"
#include "platform/files.h"
#include "platform/number_text.h"

namespace quill {

// Only playDay's day of the month decides the house: day 14 gives house 1 (murder1.ans), day 7
// gives house 2 (murder2.ans).
int HouseNumberToday(const Game& game) {
  return game.playDay.day % 2 == 0 ? 1 : 2;
}

void DrawDetective(Game& game) {
  Display(game.door, "*", {.back = Blue, .row = game.detY, .col = game.detX});
}

void DrawTrail(Game& game, int x, int y) {
  // Squares outside the playing area have no stored picture, so they take an empty Cell and get a
  // plain dot.
  const bool inside = x >= 1 && x <= kMapColumns && y >= 1 && y <= kMapRows;
  const Cell picture = inside ? game.housePicture[x][y] : Cell{};
  if (picture.character == ' ' || picture.character == 0) {
    Display(game.door, ".", {.fore = LightRed, .back = Blue, .row = y, .col = x});
    return;
  }
  // The attribute holds the foreground in bits 0..3, the background in bits 4..6 and blink in bit
  // 7: 0x9E gives fore 14, back 1, blinking.
  Display(game.door, std::string(1, static_cast<char>(picture.character)),
          {.fore = Color(picture.attribute & 15),
           .back = Color((picture.attribute >> 4) & 7),
           .blink = (picture.attribute & 128) != 0,
           .row = y,
           .col = x});
}

void DrawMarker(Game& game, int x, int y) {
  const int code = game.houseMap.At(x, y);
  // Codes below 21 are taken as suspects (11..20) and the rest as objects (31..40); DrawMapMarks
  // passes only such squares.
  const bool suspect = code < 21;
  const std::string text = NumberText(suspect ? code - 10 : code - 30);
  // Only the last character of the number text is drawn, so each marker fills one square.
  Display(game.door, text.substr(text.size() - 1),
          {.fore = suspect ? Yellow : LightRed, .row = y, .col = x});
}

void DrawMurderLocation(Game& game, int x, int y) {
  Display(game.door, "!", {.row = y, .col = x});
}

void ShowHousePicture(Game& game, int interruptible) {
  const std::string name = "murder" + std::to_string(HouseNumberToday(game)) + ".ans";
  ShowAnsiFile(game.door, name, 0, interruptible);
  // The picture is read again and drawn on a screen of its own, as the caller's screen shows it
  // (up to a DOS end-of-file mark). A picture that cannot be read leaves no letters: the trail
  // is then dots everywhere.
  std::string bytes;
  if (ReadWholeFile(game.door.gameDirectory.File(name), bytes) != 0) bytes.clear();
  // find gives npos when there is no end-of-file mark, and min then keeps every byte.
  bytes.resize(std::min(bytes.find('\x1a'), bytes.size()));
  ConsoleModel screen;
  screen.SetWindow(1, kScreenRows);
  screen.Write(bytes);
  for (int x = 1; x <= kMapColumns; ++x) {
    // CellAt takes the row first, so the cell at (y, x) is stored as housePicture[x][y].
    for (int y = 1; y <= kMapRows; ++y) game.housePicture[x][y] = screen.CellAt(y, x);
  }
}

void RedrawMap(Game& game) {
  Door& door = game.door;
  ClearMessageRow(door, kMessageRow, Black);
  // The picture covers the map area, so the marks and then the detective are drawn after it; his
  // "*" is drawn last and stays on top.
  ShowHousePicture(game, 1);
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
