// A game on a headless door for the case-play tests: a fake clock, a remote ANSI caller whose
// bytes are recorded, an empty house closed by walls, and a detective with given points.
#pragma once

#include <string>

#include "doorkit/door.h"
#include "game/detective_record.h"
#include "game/game_state.h"
#include "unit/doorkit/door_fixture.h"

namespace quill {

struct PlayFixture : DoorFixture {
  PlayFixture() : game(door) {
    game.record = NewDetective(OwnerKey("Test Caller"), "Sam Spade");
    game.record.detectiveName = "Sam Spade           ";  // the 20-character field
    // A house of plain floor with walls all round the playing area.
    for (int x = 1; x <= kMapColumns; ++x) {
      for (int y = 1; y <= kMapRows; ++y) {
        const bool border = x == 1 || x == kMapColumns || y == 1 || y == kMapRows;
        game.houseMap.Set(x, y, border ? cell::kWall : cell::kFloor);
      }
    }
    game.caseData.victim = 10;
    game.caseData.killer = 3;
    game.caseData.murderRoom = 4;
    game.caseData.murderWeapon = 2;
    for (int r = 1; r <= 30; ++r) game.roomName[r] = "Room" + std::to_string(r);
    game.roomName[4] = "Library";
    game.detX = 20;
    game.detY = 10;
  }

  /// Characters from..to of a row of the local screen.
  std::string Row(int row, int from = 1, int to = 80) const {
    return door.console.RowText(row, from, to);
  }

  Game game;
};

}  // namespace quill
