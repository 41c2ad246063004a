// The packets a board holds (league/held/): each board's latest packet taken, this board's own
// included (the highest day, the highest revision within a day), which is its standing.
// league/arrivals lists them in the order they were held (and so passed on).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "league/league_board.h"
#include "league/score_packet.h"
#include "platform/files.h"

namespace quill::league {

/// The held packets that still pass under the board's league file (its league, a member's
/// address, that member's signature), each checked again as it is read.
std::vector<ScorePacket> HeldPackets(const LeagueBoard& board);

/// True when `a` comes after `b` in one board's order (later day, then higher revision).
bool IsLater(const ScorePacket& a, const ScorePacket& b);

/// Each board's latest packet among `packets`.
std::map<FtnAddress, ScorePacket> LatestPackets(const std::vector<ScorePacket>& packets);

/// Where a packet is held: "league/held/<its file name>".
std::string HeldPath(const LeagueBoard& board, const ScorePacket& packet);

/// Keeps a packet's bytes in the store and lists it last in league/arrivals. Returns 0 or an
/// error number. Flushed, the bytes are on the disk before this returns; as scratch, the caller
/// flushes many held packets at once (FlushFileSystemOf) before it deletes where they came from.
int HoldPacket(const LeagueBoard& board, const ScorePacket& packet, const std::string& bytes,
               Durability durability = Durability::Flushed);

/// Each held packet's file name with its place in the order of arrival (0 first).
std::map<std::string, size_t> ArrivalOrder(const LeagueBoard& board);

/// Removes the held packets that no longer count: all but `latest`, each board's latest. The
/// arrival order keeps those and the packets of `leagueDay` and the day before.
void PruneHeld(const LeagueBoard& board, const std::map<FtnAddress, ScorePacket>& latest,
               const std::string& leagueDay);

}  // namespace quill::league
