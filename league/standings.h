// The league's standings, computed from the held packets and the league file alone, so any two
// boards holding the same packets write the same bytes: "league.txt", the page the door shows
// (code page 437, lines ended by CR LF), and "league.json" for a board's web page (UTF-8).
//
// Each member's latest packet counts. Detectives are ordered by points, then cases solved (more
// first), then times murdered (fewer first), then board address and name. A member whose packet
// names other game files than most members' is named in the notes and not ranked; so is a member
// that has sent nothing yet.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "league/league_file.h"
#include "league/score_packet.h"

namespace quill::league {

struct LeagueBoard;

struct StandingRow {
  int place = 0;
  DetectiveScore detective;
  const Member* board = nullptr;
};

struct Standings {
  std::string asOf;  ///< the latest day among the counted packets, "" when there is none
  std::vector<StandingRow> rows;
  std::vector<const Member*> silent;         ///< members without a packet
  std::vector<const Member*> otherFiles;     ///< members playing other game files
  std::map<FtnAddress, ScorePacket> latest;  ///< each member's counted packet
};

/// The standings of `league` from `packets` (any order, any number per board).
Standings ComputeStandings(const LeagueFile& league, const std::vector<ScorePacket>& packets);

/// Members not heard from for this many league days are named "quiet since" their last day.
inline constexpr long kQuietDays = 2;

/// The day of `member`'s latest packet when it is kQuietDays or more before the standings' day
/// (the latest day any member sent), else "". The same on every board holding the same packets.
std::string QuietSince(const Standings& standings, const Member& member);

/// The page the door shows.
std::string StandingsPage(const LeagueFile& league, const Standings& standings);

/// The same as JSON.
std::string StandingsJson(const LeagueFile& league, const Standings& standings);

/// Computes the standings from the board's held packets and replaces "league.txt" and
/// "league.json". Returns 0 or an error number.
int WriteStandings(const LeagueBoard& board);

}  // namespace quill::league
