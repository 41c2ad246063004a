/*
 * Builds a visit's Game from the door's clock reading and game directory.
 */
#include "game/game_state.h"

#include "doorkit/door.h"

namespace quill {

Game::Game(Door& doorSession)
    : door(doorSession), visitDay(doorSession.clock.Now()), visits(doorSession.gameDirectory) {}

}  // namespace quill
