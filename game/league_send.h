// After a visit on a league board the board's new scores go out at once, so a caller's case
// counts in the league the same day and the standings offered to him include it. The door signs
// nothing itself: it starts qleague (found as qscore is found), which writes a packet only when
// one is due (the scores changed, none written in the last half hour) and rewrites the standings.
#pragma once

#include "gamedir/game_directory.h"
#include "platform/clock.h"

namespace quill {

/// Runs "qleague -d <directory> send --after-visit" quietly and waits for it; nothing on a board
/// outside a league, or when qleague cannot be found.
void SendLeagueScoresAfterVisit(const GameDirectory& directory, const Clock& clock);

}  // namespace quill
