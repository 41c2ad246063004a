// Taking the league's files from the mailer's inbound: score packets ("qm-...qsp") and new league
// files ("qm-league-<revision>.qlf"). Every other file there is the mailer's or another
// program's and is never touched; so are partial files (other names until they are whole) and
// the files of a board the mailer is in a session with (its busy flag in the outbound).
//
// A packet is checked (a whole packet, this league, a member board, that board's signature, not
// more than a day after the league day, not before the league's start, not older than the
// latest held of its board), written into the store and only then removed from the inbound, so a
// crash between the two loses nothing (the next run finds it held already). A refused file gets
// one line in "league.log" and is moved to league/refused/. A packet of tomorrow (a board whose
// clock is a little ahead) waits in league/early/ until its day.
//
// Every packet taken, and every newer league file, is passed on unchanged along its routes
// (routes.h), so a hub delivers what its boards write and never needs their trust. A second
// packet of the same board, day and revision with other bytes is kept in league/conflicts/ and
// passed on once. A packet whose holdings show its board lacks a packet this board passed its
// way before one it holds (lost on the way) makes this board send that packet again.
#pragma once

#include <string>

#include "league/league_board.h"

namespace quill::league {

struct TakenCount {
  int taken = 0;        ///< new packets held
  int refused = 0;      ///< files moved aside
  int leagueFiles = 0;  ///< newer league files installed
  int resent = 0;       ///< packets sent again to a board lacking them
};

/// Takes the inbound's league files on league day `leagueDay` ("YYYY-MM-DD"), and the early
/// packets whose day has come; `clock` stamps the log lines. A newer league file, signed by the
/// held league's keeper, is installed first and the packets are then checked under it. Stops
/// early after a hang-up or a request to stop.
TakenCount TakeInbound(LeagueBoard& board, const std::string& leagueDay, const Clock& clock);

/// True for "qm-league-<revision>.qlf" (or the mailer's renaming of a second file of that name,
/// whose extension's last letters it changes).
bool IsLeagueFileName(std::string_view name);

/// The name of a league file of `revision` as it travels.
std::string LeagueFileName(long revision);

}  // namespace quill::league
