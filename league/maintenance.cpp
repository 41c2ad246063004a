/*
 * Runs the league's share of the day's maintenance while holding the league turn, so no other
 * league run touches the same inbound, packets or standings meanwhile. It loads the board, refuses
 * if the board may not send mail now, then takes the inbound, may write and send a packet, and
 * attaches the waiting copies to flow files. Later steps still run after a packet fails, and the
 * first error is what gets returned.
 */
#include "league/maintenance.h"

#include "league/inbound_taking.h"
#include "league/league_board.h"
#include "league/league_turn.h"
#include "league/packet_sending.h"
#include "league/route_change.h"
#include "league/standings.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace quill::league {

int RunLeagueMaintenance(const GameDirectory& directory, const std::string& leagueDay,
                         const Clock& clock, Send send, std::string& fault) {
  LeagueBoard board;
  LockedFile turn;
  if (const int error = TakeLeagueTurn(
          directory,
          send == Send::IfChanged ? "qleague send --after-visit" : "the league's maintenance", turn,
          fault);
      error != 0) {
    // The board is not loaded yet, so its directory is set here so the line can still be logged.
    board.directory = directory;
    LogLine(board, clock, "maintenance not run: " + fault);
    return error;
  }
  if (const int error = LoadLeagueBoard(directory, board, fault); error != 0) {
    board.directory = directory;
    LogLine(board, clock, "maintenance not run: " + fault);
    return error;
  }
  if (const std::string refusal = MailRefusal(board, clock); !refusal.empty()) {
    LogLine(board, clock, "maintenance not run: " + refusal);
    fault = refusal;
    return error::kIllegalFunctionCall;
  }
  int result = 0;
  TakeInbound(board, leagueDay, clock);
  // Not writing a packet still leaves inbound taking, copy attaching and the standings to run.
  if (send == Send::IfChanged) {
    if (const std::string why =
            PacketNotDue(board, leagueDay, clock, kLeastMinutesBetweenVisitPackets * 60);
        !why.empty()) {
      LogLine(board, clock, "no packet after the visit: " + why);
      send = Send::Nothing;
    }
  }
  if (send != Send::Nothing) {
    std::string why;
    if (const int error = SendScores(board, leagueDay, clock, why); error != 0) {
      LogLine(board, clock, "no packet written: " + why);
      result = error;
      fault = why;
    } else if (send == Send::IfChanged) {
      NoteVisitPacket(board, clock);
    }
  }
  ClearFormerNeighbours(board, clock);
  AttachOutgoing(board, clock);
  if (const int error = WriteStandings(board); error != 0) {
    LogLine(board, clock, "the standings cannot be written: " + ErrorReport(error));
    // A packet failure takes precedence, so only the first error reaches the caller.
    if (result == 0) {
      result = error;
      fault = "the standings cannot be written";
    }
  }
  return result;
}

}  // namespace quill::league
