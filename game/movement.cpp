// The move commands.
#include "game/movement.h"

#include "game/encounters.h"
#include "game/game_state.h"
#include "game/house_map_view.h"
#include "game/search_type.h"

namespace quill {

bool WalkDetective(Game& game, int dx, int dy) {
  const CaseData& data = game.caseData;
  HouseMap& map = game.houseMap;
  const int limit = StepsPerMove(game.searchType);
  int steps = 0;
  while (true) {
    const int target = map.At(game.detX + dx, game.detY + dy);
    if (steps > 0 && target == cell::kWall) break;
    if (target != cell::kFloor && target != cell::kTrail && target - 10 != data.victim) {
      if (target == cell::kWall) return false;  // a wall right ahead: nothing happens
      if (target == cell::kMurderLocation) {
        if (data.foundRoom == 0) break;  // halts before the hidden murder location
      } else if (target >= cell::kFirstSuspect && target <= cell::kLastSuspect) {
        // a suspect not yet spoken to stands in the way
        if (data.suspectState[target - 10] != SuspectState::SpokenTo) break;
      } else if (target < cell::kFirstObject || target > cell::kLastObject) {
        break;  // the loader admits no other code; stand still rather than walk into one
      }
    }
    DrawTrail(game, game.detX, game.detY);
    if (map.At(game.detX, game.detY) == cell::kFloor) map.Set(game.detX, game.detY, cell::kTrail);
    game.detX += dx;
    game.detY += dy;
    ++steps;
    const int here = map.At(game.detX, game.detY);
    if (here >= cell::kFirstObject && here <= cell::kLastObject &&
        data.objectState[here - 30] != ObjectState::Inspected) {
      break;  // an object not yet inspected ends the walk on its square
    }
    if (steps >= limit) break;
  }
  return true;
}

void MoveDetective(Game& game, int dx, int dy) {
  if (!WalkDetective(game, dx, dy)) return;
  DrawDetective(game);
  ++game.movesMade;
  ScanSurroundings(game);
}

}  // namespace quill
