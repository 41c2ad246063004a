#include "league/maintenance.h"

#include "league/inbound_taking.h"
#include "league/league_board.h"
#include "league/packet_sending.h"
#include "league/standings.h"

namespace quill::league {

int RunLeagueMaintenance(const GameDirectory& directory, const std::string& leagueDay,
                         const Clock& clock, Send send, std::string& fault) {
  LeagueBoard board;
  if (const int error = LoadLeagueBoard(directory, board, fault); error != 0) {
    board.directory = directory;
    LogLine(board, clock, "maintenance not run: " + fault);
    return error;
  }
  int result = 0;
  TakeInbound(board, leagueDay, clock);
  if (send == Send::Packet) {
    std::string why;
    if (const int error = SendScores(board, leagueDay, clock, why); error != 0) {
      LogLine(board, clock, "no packet written: " + why);
      result = error;
      fault = why;
    }
  }
  AttachOutgoing(board, clock);
  if (const int error = WriteStandings(board); error != 0) {
    LogLine(board, clock, "the standings cannot be written (error " + std::to_string(error) + ")");
    if (result == 0) {
      result = error;
      fault = "the standings cannot be written";
    }
  }
  return result;
}

}  // namespace quill::league
