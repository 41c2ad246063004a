// The commands of the sysop's league tool qleague, each working in the game directory it is
// given and telling what it did on `out`, why not on `err`; the files the sysop names are read
// and written where he typed them. Each returns the exit status: 0 done, 1 refused or failed.
#pragma once

#include <ostream>
#include <string>

#include "gamedir/game_directory.h"
#include "platform/clock.h"

namespace quill::league {

/// Makes this board's key pair once (league.key, mode 0600) and prints the member line
/// "member <address> <public key> <board name>" that the keeper adds to the league file.
int KeyCommand(const GameDirectory& directory, const std::string& address,
               const std::string& boardName, std::ostream& out, std::ostream& err);

/// The keeper's signature: `draft` (the league file's lines without a signature) signed with
/// this board's key, checked as a member would check it, written to `output`.
int SignCommand(const GameDirectory& directory, const std::string& draft, const std::string& output,
                std::ostream& out, std::ostream& err);

/// Joins the league of `leagueFile` as `address`, whose member line must carry this board's
/// public key; names the mailer's outbound and inbound folders.
int JoinCommand(const GameDirectory& directory, const std::string& leagueFile,
                const std::string& address, const std::string& outbound, const std::string& inbound,
                std::ostream& out, std::ostream& err);

/// Installs a newer league file signed by the held league's keeper (or a co-keeper); what waited
/// for a neighbour it drops is passed on along its routes (route_change.h).
int InstallCommand(const GameDirectory& directory, const std::string& leagueFile,
                   const Clock& clock, std::ostream& out, std::ostream& err);

/// The keeper sends a league file (installed first when newer) to every other member.
int PublishCommand(const GameDirectory& directory, const std::string& leagueFile,
                   const Clock& clock, std::ostream& out, std::ostream& err);

/// Takes the inbound's league files and rewrites the standings (no packet is written).
int TakeCommand(const GameDirectory& directory, const Clock& clock, std::ostream& out,
                std::ostream& err);

/// The whole maintenance: take, write this board's packet, attach, standings. After a visit
/// (`afterVisit`, as the door runs it) the packet is written only when one is due (maintenance.h).
int SendCommand(const GameDirectory& directory, const Clock& clock, bool afterVisit,
                std::ostream& out, std::ostream& err);

/// Says that this game directory is the board (after a move or a restored backup): a copy of it
/// elsewhere then leaves the league's mail alone.
int ClaimCommand(const GameDirectory& directory, std::ostream& out, std::ostream& err);

/// What this board holds: the league file's version and revision, this board's uplink and
/// neighbours, each member's latest packet and the members quiet for days.
int StatusCommand(const GameDirectory& directory, const Clock& clock, std::ostream& out,
                  std::ostream& err);

/// Rewrites and prints the standings page.
int StandingsCommand(const GameDirectory& directory, std::ostream& out, std::ostream& err);

}  // namespace quill::league
