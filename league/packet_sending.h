// This board's score packet: the running totals of its detectives read from the register,
// signed, held in its own store, and one copy for each neighbour on its routes (see routes.h)
// put where the mailer sends it. Packets and league files passed on by a hub go the same way.
//
// BinkleyTerm-style outbound: a copy for neighbour M lies in league/outgoing/<M's tag>/, and the
// flow file of M's address ("nnnnnnnn.flo" in the outbound) gets the line "^<absolute path>",
// which tells the mailer to send the file and delete it once sent (so each neighbour needs its
// own copy: a shared one would be gone after the first send). The flow file is only written
// while this program holds the address's busy flag (busy_flag.h), as mailers do; while the
// mailer holds it, the copy waits and is attached at the next run.
#pragma once

#include <string>
#include <vector>

#include "league/league_board.h"
#include "league/score_packet.h"

namespace quill::league {

/// The detectives of the register "user.qlr" in the game directory as a packet lists them
/// (free slots left out, names without their padding). Returns 0 or an error number; a missing
/// register is an empty one.
int ReadBoardScores(const GameDirectory& directory, std::vector<DetectiveScore>& scores);

/// Writes this board's packet for `leagueDay` (the next revision, in the version the league
/// file asks for), holds it and hands a copy to each neighbour. Returns 0 or an error number
/// with `fault` saying what failed.
int SendScores(const LeagueBoard& board, const std::string& leagueDay, const Clock& clock,
               std::string& fault);

/// Why no packet is due after a visit, or "" when one is: the board's scores are those of its
/// latest packet of `leagueDay`, or its last packet after a visit was written less than
/// `leastSeconds` ago (league/sent holds when; the day's packet written before anyone played
/// does not count).
std::string PacketNotDue(const LeagueBoard& board, const std::string& leagueDay, const Clock& clock,
                         long leastSeconds);

/// Notes in league/sent that a packet after a visit was written now.
void NoteVisitPacket(const LeagueBoard& board, const Clock& clock);

/// The folder of the copies waiting for `member` (league/outgoing/<its tag>).
std::string OutgoingFolder(const LeagueBoard& board, const FtnAddress& member);

/// Puts a copy of `bytes` named `name` into the outgoing folder of each of `targets`.
int CopyTo(const LeagueBoard& board, const std::vector<FtnAddress>& targets,
           const std::string& name, const std::string& bytes);

/// Lists every waiting copy in league/outgoing/ in its member's flow file, where that member is
/// not busy; stops early after a hang-up or a request to stop. Returns how many flow files got
/// lines.
int AttachOutgoing(const LeagueBoard& board, const Clock& clock);

}  // namespace quill::league
