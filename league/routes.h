// The routes of a league's packets and league files, from the uplinks of its league file. Each
// board's mailer knows only its neighbours: its uplink (the hub it is reached through), the
// members it serves as a hub, and, for a member without an uplink, the other members of the top
// mesh. A league file without uplinks (every version 1 file) is all top mesh: every board sends
// to every other.
//
// A packet spreads from the board that wrote it along every link once: each board passes it on
// to its neighbours except the one it came from, and a member of the top mesh passes a packet
// of another member's branch only down its own (that member sent it to the whole mesh itself).
#pragma once

#include <optional>
#include <vector>

#include "league/league_file.h"

namespace quill::league {

/// The neighbour of `self` on the way to `board`: nothing when `board` is `self` or no member.
std::optional<FtnAddress> Toward(const LeagueFile& league, const FtnAddress& self,
                                 const FtnAddress& board);

/// Where `self` sends what started at `origin` (its own packet when `origin` is `self`, a
/// league file the keeper published when `origin` is the keeper): its neighbours but the one
/// toward `origin`, the top mesh only for what started in its own branch.
std::vector<FtnAddress> PassOnTargets(const LeagueFile& league, const FtnAddress& self,
                                      const FtnAddress& origin);

}  // namespace quill::league
