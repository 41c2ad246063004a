#include "game/league_send.h"

#include "platform/files.h"
#include "platform/process.h"
#include "platform/replay_clock.h"

namespace quill {

void SendLeagueScoresAfterVisit(const GameDirectory& directory, const Clock& clock) {
  if (!FileExistsNoCase(directory.LeagueSettings())) return;
  const std::string program = FindCompanionProgram("qleague", directory.Folder());
  if (program.empty()) return;
  // qleague stamps its log with the door's present time, also on a replayed day.
  HandOnReplayClock(clock, clock.Now());
  RunProgram(program, {"-d", directory.Folder(), "send", "--after-visit"}, directory.Folder(),
             true);
}

}  // namespace quill
