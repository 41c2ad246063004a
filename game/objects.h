// Objects on the floor: inspecting one the detective stands on, and finding the murder weapon.
#pragma once

namespace quill {

struct Game;

/// Asks whether to pick up the object `currentItem`; tells whether it is the murder weapon and
/// gives the weapon's 5 points the first time it is found.
void OfferPickUp(Game& game);

}  // namespace quill
