// This board's score packet: the running totals of its detectives read from the register,
// signed, held in its own store, and one copy per other member put where the mailer sends it.
//
// BinkleyTerm-style outbound: a copy for member M lies in league/outgoing/<M's tag>/, and the
// flow file of M's address ("nnnnnnnn.flo" in the outbound) gets the line "^<absolute path>",
// which tells the mailer to send the file and delete it once sent (so each member needs its own
// copy: a shared one would be gone after the first send). The flow file is only written while
// this program holds the address's busy flag ("nnnnnnnn.bsy"), as mailers do; while the mailer
// holds it, the copy waits and is attached at the next run.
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

/// Writes this board's packet for `leagueDay` (the next revision), holds it and hands a copy to
/// every other member. Returns 0 or an error number with `fault` saying what failed.
int SendScores(const LeagueBoard& board, const std::string& leagueDay, const Clock& clock,
               std::string& fault);

/// Puts a copy of `bytes` named `name` into every other member's outgoing folder.
int CopyToMembers(const LeagueBoard& board, const std::string& name, const std::string& bytes);

/// Lists every waiting copy in league/outgoing/ in its member's flow file, where that member is
/// not busy. Returns how many lines were added.
int AttachOutgoing(const LeagueBoard& board, const Clock& clock);

}  // namespace quill::league
