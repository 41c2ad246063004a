// What a change of routes does to the copies waiting in league/outgoing/. Copies wait there for
// a neighbour until its mailer takes them; when a new league file makes a neighbour no longer
// one (its hub moved, or it left), what waits for it would wait for ever, and the boards it was
// to reach would never get it. So before the new file is installed, each packet waiting for
// such a neighbour is handed to the neighbours the new routes add for that packet's board (the
// new routes' targets that the old ones lacked), and afterwards the old neighbour's copies and
// their lines in its flow file are removed. A copy of the installed league file stays wherever
// it waits: it tells a board taken out of the league, or passes through on the way to one.
#pragma once

#include "league/league_board.h"
#include "platform/clock.h"

namespace quill::league {

/// Copies each packet waiting for a neighbour of `held` that `next` no longer makes one to the
/// neighbours `next` adds for that packet's board. Nothing is removed; run again it writes the
/// same copies. Returns how many packets were passed on.
int PassOnStranded(const LeagueBoard& board, const LeagueFile& held, const LeagueFile& next,
                   const Clock& clock);

/// Removes what waits for a board that is no neighbour under the board's league file (packets,
/// and league files older than the held one) with their lines in that board's flow file, the
/// flow file too when nothing else is left in it. A board whose busy flag a mailer holds is left
/// for a later run. Returns how many boards' queues were cleared.
int ClearFormerNeighbours(const LeagueBoard& board, const Clock& clock);

}  // namespace quill::league
