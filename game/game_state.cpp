#include "game/game_state.h"

#include "doorkit/door.h"
#include "platform/files.h"
#include "platform/universal_time.h"

namespace quill {

Game::Game(Door& doorSession)
    : door(doorSession),
      visitDay(doorSession.clock.Now()),
      playDay(FileExistsNoCase(doorSession.gameDirectory.LeagueSettings()) ? UniversalTime(visitDay)
                                                                           : visitDay),
      visits(doorSession.gameDirectory) {}

}  // namespace quill
