// The end of a visit: the Hall of Fame rebuilt by qscore from the register and shown to the
// caller, then the goodbye.
//
// Nodes that end visits together take turns running qscore (score_run.h); the caller then pages
// through the page his run made, as read into memory, so he always sees one whole page, with a
// line of his own under it when the top ten leave him out.
//
// On a board in a league ("league.cfg"), the board's new scores are sent (league_send.h) and the
// caller is then offered the league's standings ("league.txt", rewritten whole by the league's
// maintenance). It is an offer, answered No by default, so a caller on a slow line need not
// wait for another page.
#include "game/end_game.h"

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/end_session.h"
#include "doorkit/error_trap.h"
#include "doorkit/input.h"
#include "doorkit/text_files.h"
#include "game/game_state.h"
#include "game/league_send.h"
#include "game/message_rows.h"
#include "game/news.h"
#include "game/news_web.h"
#include "gamedir/ranks.h"
#include "gamedir/register_file.h"
#include "gamedir/score_run.h"
#include "gamedir/top_ten.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/replay_clock.h"
#include "platform/text.h"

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

// Under the page, when the top ten leave the caller out: where his own detective stands, with
// his ranking and points, centred like the page's closing lines. It takes the page's last, blank
// line, so the page keeps its length and the goodbye still finds room under it. score.txt itself
// stays the page every caller sees. Nothing is added when the register cannot be read now: the
// page alone is still right.
void AddOwnStanding(const Game& game, std::string& page) {
  if (game.recordNumber < 1) return;
  RegisterFile file;
  std::string bytes;
  if (file.Open(game.door.gameDirectory, LockMode::Shared) != 0 || file.ReadRecords(bytes) != 0)
    return;
  std::vector<DetectiveRecord> records;
  for (size_t at = 0; at + kDetectiveRecordSize <= bytes.size(); at += kDetectiveRecordSize)
    records.push_back(DecodeDetective(std::string_view(bytes).substr(at, kDetectiveRecordSize)));
  const auto own = static_cast<size_t>(game.recordNumber - 1);
  if (own >= records.size() || records[own].ownerName != game.record.ownerName) return;
  const DetectiveRecord& record = records[own];
  const double points = NumberValue(record.points);
  const int standing = StandingOf(records, own);
  std::vector<std::string> lines;
  if (standing > kPlaces || points < 0)
    lines.push_back(ControlCodesAsBlanks(TrailingBlanksTrimmed(record.detectiveName)) +
                    " stands in place " + std::to_string(standing) + ": " +
                    std::string(TrailingBlanksTrimmed(HallOfFameRank(points))) + ", " +
                    std::string(BlanksTrimmed(record.points)) + (points == 1 ? " point." : " points."));
  // His personal record, kept beside the news, under his standing.
  const std::string personal = PersonalRecordText(OwnNewsLine(game));
  if (!personal.empty()) lines.push_back(personal);
  for (const std::string& line : lines) {
    constexpr std::string_view kLastBlankLine = " \r\n";
    if (page.ends_with(kLastBlankLine)) page.resize(page.size() - kLastBlankLine.size());
    const size_t blanks = line.size() < 80 ? (80 - line.size()) / 2 : 0;
    page += std::string(blanks, ' ') + line + "\r\n";
  }
}

// One line for the next detective: kept cleaned of control bytes (CleanNote), one per detective,
// told to the news so the next callers see it. An empty answer leaves his note as it was.
void AskNote(Game& game) {
  Door& door = game.door;
  ClearMessageRow(door, kPromptRow);
  const std::string typed = GetInput(door, {.maxLength = static_cast<int>(kNoteLength),
                                            .timeoutSeconds = 120,
                                            .prompt = "Your note:",
                                            .promptFore = Yellow,
                                            .row = kPromptRow,
                                            .col = 1});
  if (typed == kTimedOutAnswer) return;
  const std::string note = CleanNote(typed);
  if (note.empty()) return;
  LeaveNote(game, note);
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

std::string PersonalRecordText(const NewsDetective& own) {
  if (own.bestDate.empty()) return "";
  return "Best case: " + NewsPointsText(own.bestPointsTenths) + " points in " +
         std::to_string(own.bestMoves) + " moves (" + own.bestDate + "); " +
         std::to_string(own.streak) + " solved in a row, best " + std::to_string(own.bestStreak) +
         ".";
}

void EndGame(Game& game) {
  Door& door = game.door;
  std::string page = BuildHallOfFame(game);
  // The board's web page and feed follow the register as the Hall of Fame does.
  if (const int error = WriteNewsWeb(door.gameDirectory, door.clock.Now()); error != 0)
    AppendToErrorLog(door, "Vantry: the web page could not be written: " + ErrorReport(error));
  if (!page.empty()) AddOwnStanding(game, page);
  // The page is shown from memory: no private copy to be left behind when the door is killed.
  // Without a page the display reports "File not found!".
  // A detective may leave a note for the next one at the Hall of Fame's last pause.
  const bool noteOffered = game.recordNumber >= 1;
  if (page.empty()) ShowTextFile(door, "score.txt", noteOffered ? 0 : 1, 1);
  else ShowText(door, page, noteOffered ? 0 : 1, 1);
  if (noteOffered && PressEnterOrOffer(door, 'N', "to leave a note")) AskNote(game);
  SendLeagueScoresAfterVisit(door.gameDirectory, door.clock);
  OfferLeagueStandings(game);
  door.endReason = "the caller quit the game";
  EndSession(door, Goodbye::Say);
}

}  // namespace quill
