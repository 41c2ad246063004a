// The game's entry: its identity, the door session, the game's lines of the configuration file,
// the ANSI check, the opening screen, the daily maintenance and the instructions, then the
// detective register.
#include "game/start_game.h"

#include "doorkit/color_codes.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/end_session.h"
#include "doorkit/error_trap.h"
#include "doorkit/input.h"
#include "doorkit/session_clock.h"
#include "doorkit/start_session.h"
#include "doorkit/text_files.h"
#include "game/cases_per_day.h"
#include "game/daily_maintenance.h"
#include "game/game_random.h"
#include "game/game_state.h"
#include "game/message_rows.h"
#include "game/register.h"
#include "game/text_values.h"
#include "gamedir/visit_locks.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/text.h"

namespace quill {
namespace {

constexpr int kStartLocation = 400;
constexpr int kDefaultLocalCases = 3;

}  // namespace

int ReadCasesPerDay(Door& door) {
  if (!door.configuration.IsOpen()) {
    const std::string value = EnvironmentValue(door, "QUILLMOOR_CASES");
    int cases = kDefaultLocalCases;
    ParseCasesPerDay(value, cases);  // outside 1..8 or no number: the default stays
    return cases;
  }
  std::string line;
  for (int i = 0; i < 4; ++i) {
    const std::optional<std::string> next = door.configuration.NextLine();
    if (!next) ErrorTrap(door, kStartLocation, error::kInputPastEnd, "Configuration file");
    line = *next;
  }
  int cases = 0;
  if (const int error = ParseCasesPerDay(line, cases); error != 0)
    ErrorTrap(door, kStartLocation, error,
              "Configuration file " + door.configuration.Name() + " line " +
                  std::to_string(door.configuration.LineNumber()) + ": cases per day must be 1-8");
  return cases;
}

namespace {

[[noreturn]] void NoAnsi(Door& door) {
  ClearScreen(door, Black);
  Display(door, "This Door requires ~ANSI.SYS~ compatibility!",
          {.row = 1, .col = 1, .newLine = true, .markup = true});
  Display(door, "Returning you to the BBS", {.row = 2, .col = 1, .newLine = true});
  Delay(door, 3);
  door.endReason = "the caller's terminal has no ANSI";
  EndSession(door, Goodbye::Say);
}

// A caller whose screen is known to be smaller than the game's is told so in one line rather
// than shown a garbled game.
[[noreturn]] void ScreenTooSmall(Door& door) {
  const CallerTerminal& t = door.callerTerminal;
  ClearScreen(door, Black);
  Display(door,
          "Quillmoor needs " + std::to_string(kNeededColumns) + "x" +
              std::to_string(kNeededRows) + "; yours is " + std::to_string(t.Columns()) + "x" +
              std::to_string(t.Rows()) + ".",
          {.row = 1, .col = 1, .newLine = true});
  Delay(door, 3);
  door.endReason = "the caller's screen is smaller than " + std::to_string(kNeededColumns) +
                   "x" + std::to_string(kNeededRows);
  // The goodbye is centred for 80 columns: on this screen it would only wrap.
  EndSession(door, Goodbye::Skip);
}

}  // namespace

std::string TakeOpeningScreen(Door& door) {
  std::string text;
  int screen = 0;
  int error = ReadWholeFile(door.gameDirectory.OpeningCount(), text);
  if (error == 0) error = TextValues(text).NextNumber(screen);
  if (error != 0) ErrorTrap(door, kStartLocation, error, "File: open.fil");
  const int next = screen + 1 > 2 ? 1 : screen + 1;
  // Only the next caller's opening screen depends on the rewrite: a full disk is no reason to
  // refuse this one (he sees the same screen again).
  (void)RewriteFile(door.gameDirectory.OpeningCount(), NumberLine(next));
  if (screen > 2) screen = 1;
  return std::string("open") + NumberText(screen).back() + ".ans";
}

namespace {

void OfferInstructions(Door& door) {
  ClearMessageRow(door, kMessageRow, LightCyan);
  Display(door, "Do you wish to read the player's instructions? (^Y/N^)",
          {.fore = LightCyan, .row = kMessageRow, .col = 1, .markup = true});
  Display(door,
          "It is ^recommended^ that you use your @numeric key pad@ with the {number lock{ on.",
          {.row = kPromptRow, .col = 1, .markup = true});
  const std::string answer = UpperCase(GetInput(door, {.maxLength = 1,
                                                       .timeoutSeconds = 120,
                                                       .autoEnter = true,
                                                       .promptFore = Black,
                                                       .row = kMessageRow,
                                                       .col = 54}));
  if (answer.empty() || answer == "N") return;
  ClearScreen(door, Black);
  ShowTextFile(door, "player.ins", 1, 1);
  // What follows (a new detective's name, the case) starts on a clear screen, not under the
  // instructions' last page.
  ClearScreen(door, Black);
}

}  // namespace

void StartGame(Door& door, const std::vector<std::string>& arguments) {
  door.caller.programName = "Quillmoor";
  door.caller.programVersion = " 2.07W";
  door.caller.keyboardTimeout = 240;
  StartSession(door, arguments);
  Game game(door);
  // Before any game file is touched: a new game being made by the sysop is waited for.
  if (const int error = game.visits.HoldGameOpen(); error != 0)
    ErrorTrap(door, kStartLocation, error, std::string("File: ") + kVisitLockFile);
  game.casesPerDay = ReadCasesPerDay(door);
  door.configuration.Close();
  if (!door.callerTerminal.Ansi()) NoAnsi(door);
  if (door.callerTerminal.KnownSmallerThan(kNeededColumns, kNeededRows))
    ScreenTooSmall(door);
  // A detective on a case on another node: the caller is told so before anything is shown.
  TurnAwayIfPlayedElsewhere(game);
  ShowAnsiFile(door, TakeOpeningScreen(door), 0, 0);
  SeedGameRandom(game);
  DailyMaintenance(game);
  OfferInstructions(door);
  FindDetective(game);
}

}  // namespace quill
