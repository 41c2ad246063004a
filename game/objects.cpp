// Picking up an object and the murder weapon's reward.
#include "game/objects.h"

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/input.h"
#include "game/arrest.h"
#include "game/game_state.h"
#include "game/message_rows.h"
#include "game/panel.h"
#include "game/questioning.h"

namespace quill {

void OfferPickUp(Game& game) {
  Door& door = game.door;
  CaseData& data = game.caseData;
  const int object = game.currentItem;
  ClearMessageRow(door, kPromptRow);
  Display(door, "Do you pick it up? (^Y/N^)", {.row = kPromptRow, .col = 1, .markup = true});
  // An N marks the object Seen and ends here, with no message, no points and no pause.
  if (!ReadYesOrNo(game)) {
    data.objectState[object] = ObjectState::Seen;
    return;
  }
  const bool weapon = object == data.murderWeapon;
  ClearMessageRow(door, kMessageRow);
  if (weapon) {
    Display(door, "You have found the ^MURDER WEAPON^!",
            {.row = kMessageRow, .col = 1, .markup = true});
    // The points go only while foundWeapon is still 0, and it is set right after, so picking the
    // weapon up again shows the message but adds nothing.
    if (data.foundWeapon == 0) AddPoints(game, 50);
    data.foundWeapon = object;
  } else {
    Display(door, "No evidence that this was the murder weapon.", {.row = kMessageRow, .col = 1});
  }
  // Row 8 is repainted from foundWeapon, which stays unchanged when this object was not the
  // weapon.
  ShowWeapon(game);
  PressEnter(door);
}

}  // namespace quill
