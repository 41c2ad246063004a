// The league's part of the day's maintenance (run by the daily program, and by qleague on
// demand): take what the mailer brought, write this board's packet, attach waiting copies to the
// flow files, and rewrite the standings.
#pragma once

#include <string>

#include "gamedir/game_directory.h"
#include "platform/clock.h"

namespace quill::league {

/// What the maintenance writes: a packet; a packet only when one is due after a visit (the
/// board's scores differ from its latest packet of the day and no packet after a visit was
/// written in the last kLeastMinutesBetweenVisitPackets minutes); nothing.
enum class Send { Packet, IfChanged, Nothing };

inline constexpr long kLeastMinutesBetweenVisitPackets = 30;

/// Runs the maintenance in the game directory on league day `leagueDay`; `clock` stamps the log.
/// Every step that fails is logged in "league.log" and the others still run. Returns 0 when all
/// went well, else the first error number, with `fault` saying what failed.
int RunLeagueMaintenance(const GameDirectory& directory, const std::string& leagueDay,
                         const Clock& clock, Send send, std::string& fault);

}  // namespace quill::league
