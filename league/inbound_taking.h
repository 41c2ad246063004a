// Taking the league's files from the mailer's inbound: score packets ("qm-...qsp") and new league
// files ("qm-league-<revision>.qlf"). Every other file there is the mailer's or another
// program's and is never touched; so are partial files (other names until they are whole) and
// the files of a board the mailer is in a session with (its busy flag in the outbound).
//
// A packet is checked (a whole packet, this league, a member board, that board's signature, not
// a day after the league day, not before the league's start), written into the store and only
// then removed from the inbound, so a crash between the two loses nothing (the next run finds
// it held already). A refused file gets one line in "league.log" and is moved to
// league/refused/.
#pragma once

#include <string>

#include "league/league_board.h"

namespace quill::league {

struct TakenCount {
  int taken = 0;        ///< new packets held
  int refused = 0;      ///< files moved aside
  int leagueFiles = 0;  ///< newer league files installed
};

/// Takes the inbound's league files on league day `leagueDay` ("YYYY-MM-DD"); `clock` stamps the
/// log lines. A newer league file, signed by the held league's keeper, is installed first and
/// the packets are then checked under it.
TakenCount TakeInbound(LeagueBoard& board, const std::string& leagueDay, const Clock& clock);

/// True for "qm-league-<revision>.qlf".
bool IsLeagueFileName(std::string_view name);

}  // namespace quill::league
