// The end of a visit: the Hall of Fame rebuilt by qscore from the register and shown to the
// caller, then the goodbye.
//
// Nodes that end visits together take turns running qscore (score_run.h); the caller then pages
// through the page his run made, as read into memory, so he always sees one whole page.
//
// On a board in a league ("league.cfg"), the caller is then offered the league's standings
// ("league.txt", rewritten whole by the day's maintenance). It is an offer, answered No by
// default, so a caller on a slow line need not wait for another page.
#include "game/end_game.h"

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/end_session.h"
#include "doorkit/error_trap.h"
#include "doorkit/input.h"
#include "doorkit/text_files.h"
#include "game/game_state.h"
#include "game/message_rows.h"
#include "game/score_run.h"
#include "platform/files.h"
#include "platform/replay_clock.h"

namespace quill {
namespace {

constexpr int kEndGameLocation = 460;

[[noreturn]] void FileError(Game& game, int error, const std::string& name) {
  ErrorTrap(game.door, kEndGameLocation, error, "File: " + name);
}

// Runs qscore on the register and returns its page; empty when qscore could not be started,
// failed or wrote no page.
std::string BuildHallOfFame(Game& game) {
  ClearMessageRows(game.door);
  Display(game.door, "^Please^ wait while making the @Hall of Fame@.",
          {.row = kPromptRow, .col = 1, .markup = true});
  PresentCaller(game.door);
  // qscore dates the page "as of" the door's present time, also on a replayed day.
  HandOnReplayClock(game.door.clock, game.door.clock.Now());
  const ScoreRun run = RunScoreProgram(
      game.door.gameDirectory,
      "quillmoor node " + std::to_string(game.door.caller.nodeNumber) + " running qscore");
  if (run.error != 0) FileError(game, run.error, run.errorFile);
  return run.page;
}

void OfferLeagueStandings(Game& game) {
  Door& door = game.door;
  if (!FileExistsNoCase(door.gameDirectory.LeagueSettings())) return;
  std::string page;
  if (ReadWholeFile(door.gameDirectory.LeaguePage(), page) != 0 || page.empty()) return;
  ClearMessageRows(door);
  Display(door, "Do you wish to see the league's standings? (^Y/N^)",
          {.fore = LightCyan, .row = kPromptRow, .col = 1, .markup = true});
  const std::string answer = GetInput(door, SilentKeyAt(kPromptRow, 50));
  if (answer != "Y" && answer != "y") return;
  ShowText(door, page, 1, 1);
}

}  // namespace

void EndGame(Game& game) {
  Door& door = game.door;
  const std::string page = BuildHallOfFame(game);
  // The page is shown from memory: no private copy to be left behind when the door is killed.
  // Without a page the display reports "File not found!".
  if (page.empty()) ShowTextFile(door, "score.txt", 1, 1);
  else ShowText(door, page, 1, 1);
  OfferLeagueStandings(game);
  door.endReason = "the caller quit the game";
  EndSession(door, Goodbye::Say);
}

}  // namespace quill
