// The packets a board holds (league/held/): every packet taken, this board's own included. A
// board's standing is its latest packet (the highest day, the highest revision within a day);
// older ones are kept but do not count.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "league/league_board.h"
#include "league/score_packet.h"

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

/// Keeps a packet's bytes in the store, flushed to the disk before this returns. Returns 0 or an
/// error number.
int HoldPacket(const LeagueBoard& board, const ScorePacket& packet, const std::string& bytes);

}  // namespace quill::league
