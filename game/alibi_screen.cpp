// The alibi comparison screen.
#include "game/alibi_screen.h"

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/input.h"
#include "doorkit/text_files.h"
#include "game/game_state.h"
#include "game/house_map_view.h"
#include "game/questioning.h"
#include "platform/number_text.h"

namespace quill {

AlibiRow AlibiRowOf(const Game& game, int suspect) {
  const CaseData& data = game.caseData;
  AlibiRow row;
  const std::string number = NumberText(suspect);
  // The label is the last two characters of the number's text plus a colon, so suspect 10 gives
  // "10:".
  row.number = number.substr(number.size() - 2) + ":";
  row.name = SuspectName[suspect];
  // The victim is tested first, so his row says Murdered whatever his state.
  if (suspect == data.victim) {
    row.partner = "Murdered";
  } else if (data.suspectState[suspect] != SuspectState::SpokenTo) {
    row.partner = "Not Found Yet";
  } else {
    row.partner = AlibiPartnerName(game, suspect);
  }
  if (data.suspectState[suspect] == SuspectState::SpokenTo) {
    row.room = RoomNameOf(game, data.alibiRoom[suspect]);
  }
  return row;
}

void CompareAlibis(Game& game) {
  Door& door = game.door;
  // The map rows are blanked first, so map marks do not show through where the picture leaves
  // cells untouched.
  const std::string mapBlanks = BlankLine.substr(BlankLine.size() - kMapColumns);
  for (int row = 1; row <= kMapRows; ++row) {
    Display(door, mapBlanks, {.fore = Black, .row = row, .col = 1});
  }
  Display(door, BlankLine.substr(BlankLine.size() - 75),
          {.fore = Black, .row = kMessageRow, .col = 1});
  // Interruptible: the caller or the sysop can cut the frame short, and the table is still drawn.
  ShowAnsiFile(door, "alibi.ans", 0, 1);
  for (int suspect = 1; suspect <= 10; ++suspect) {
    const AlibiRow texts = AlibiRowOf(game, suspect);
    // Suspect 1 lands on row 3 and suspect 10 on row 21, one row apart from the next.
    const int row = 2 * suspect + 1;
    Display(door, texts.number, {.fore = Yellow, .back = Blue, .row = row, .col = 2});
    Display(door, texts.name, {.fore = LightGreen, .back = Blue, .row = row, .col = 6});
    Display(door, texts.partner, {.fore = LightRed, .back = Blue, .row = row, .col = 16});
    if (!texts.room.empty()) Display(door, texts.room, {.back = Blue, .row = row, .col = 30});
  }
  PressEnter(door);
  // The table covered the map, so it is drawn again after Enter.
  RedrawMap(game);
}

}  // namespace quill
