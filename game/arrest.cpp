// Selecting, arresting, penalties, scoring, and closing a finished case.
#include "game/arrest.h"

#include <string>

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/input.h"
#include "doorkit/session_clock.h"
#include "game/case_files.h"
#include "game/end_game.h"
#include "game/english.h"
#include "game/day_cases.h"
#include "game/game_state.h"
#include "game/message_rows.h"
#include "game/news.h"
#include "game/panel.h"
#include "game/questioning.h"
#include "game/register.h"
#include "gamedir/detective_record.h"
#include "platform/number_text.h"

namespace quill {
namespace {

// Beside the congratulations: the caller's moves and the day's fewest for this case, his own
// solve among them, so every caller of the day can see how close he came.
void ShowDayFewestMoves(Game& game, int caseOfDay) {
  std::vector<NewsEvent> events;
  if (ReadNews(game.door.gameDirectory, events) != 0) return;
  const int fewest = DayFewestMoves(events, TodayText(game), caseOfDay);
  if (fewest == 0) return;
  Display(game.door, DayFewestMovesText(game.movesMade, fewest),
          {.fore = White, .row = kMessageRow, .col = 45});
}

// The closing of a solved case. The career points and the case's points are both whole tenths,
// so their sum needs no rounding.
void SolveCase(Game& game) {
  Door& door = game.door;
  ClearMessageRow(door, kMessageRow);
  Display(door, "}Congratulations}, you've solved this murder.",
          {.fore = LightGreen, .row = kMessageRow, .col = 1, .markup = true});
  const long long casePoints = CasePointsTenths(game.movesMade);
  const std::string_view title = PerformanceTitle(casePoints);
  Display(door,
          "You performed like " + IndefiniteArticle(title) + " {" + std::string(title) +
              "{ detective. (}Press any key})",
          {.fore = LightCyan, .row = kPromptRow, .col = 1, .markup = true});
  // The solve is on record, and on the panel, before the pause: a caller who hangs up there
  // keeps it and starts his next case. The news hears of it first (news.h says why).
  DetectiveRecord& record = game.record;
  const long long pointsBefore = PointsTenths(record);
  SetPointsTenths(record, pointsBefore + casePoints);
  record.monthCases = NumberField(FieldNumber(record.monthCases) + 1, 4);
  record.casesSolved = NumberField(FieldNumber(record.casesSolved) + 1, 4);
  const int caseOfDay = CaseNumber(record);
  NoteSolve(game, casePoints, pointsBefore);
  RecordFinishedCase(game);
  NoteLeader(game);
  ShowPoints(game);
  ShowDayFewestMoves(game, caseOfDay);
  GetInput(door, KeyOnMessageRow());
  OfferAnotherCase(game);
}

}  // namespace

std::string DayFewestMovesText(int moves, int fewest) {
  return "Moves: " + std::to_string(moves) + ", the day's fewest: " + std::to_string(fewest);
}

long long CasePointsTenths(int movesMade) {
  return 500 - 2LL * movesMade;
}

std::string_view PerformanceTitle(long long casePointsTenths) {
  if (casePointsTenths < 0) return "Beginner";
  if (casePointsTenths < 100) return "Amateur";
  if (casePointsTenths < 200) return "Rookie";
  if (casePointsTenths < 300) return "Average";
  if (casePointsTenths < 400) return "Professional";
  return "Master";
}

int PenaltyMoves(long long pointsTenths) {
  // The bounds are "more than 799 points" and so on: 799.5 points is above 799.
  if (pointsTenths > 7990) return 120;
  if (pointsTenths > 5990) return 100;
  if (pointsTenths > 3990) return 80;
  if (pointsTenths > 2990) return 60;
  if (pointsTenths > 1990) return 40;
  if (pointsTenths > 990) return 20;
  return 10;
}

void AddPoints(Game& game, long long tenths) {
  SetPointsTenths(game.record, PointsTenths(game.record) + tenths);
  ShowPoints(game);
}

void SelectSuspect(Game& game) {
  Door& door = game.door;
  CaseData& data = game.caseData;
  data.selectedSuspect = 0;
  ClearMessageRows(door);
  Display(door, "Press ^S^ to select your main suspect, }any other key} to continue.",
          {.fore = LightCyan, .row = kPromptRow, .col = 1, .markup = true});
  for (int suspect = 1; suspect <= 10 && data.selectedSuspect == 0; ++suspect) {
    if (suspect == data.victim) continue;
    Display(door, "Do you select: ~" + std::string(SuspectName[suspect]) + "~              ",
            {.row = kMessageRow, .col = 1, .markup = true});
    if (ReadAnswerKey(game) == "S") {
      data.selectedSuspect = suspect;
      ShowWho(game);
    }
  }
  if (data.selectedSuspect == 0) {
    // Nobody is selected now: the panel must not keep showing an earlier choice, or the
    // caller would arrest believing a suspect is named.
    Display(door, PanelLines(game)[4].text, {.back = Red, .row = 6, .col = 59, .markup = true});
  }
  ClearMessageRows(door);
}

void Arrest(Game& game) {
  const CaseData& data = game.caseData;
  if (data.foundRoom == 0) {
    Penalize(game, "You need to ^locate where^ the murder took place.");
  } else if (data.foundWeapon == 0) {
    Penalize(game, "You do not have the ^murder weapon^.");
  } else if (data.selectedSuspect == 0) {
    Penalize(game, "You need to ^select^ a suspect first.");
  } else if (data.selectedSuspect != data.killer) {
    NoteWrongArrest(game);
    Penalize(game, "You've accused the ^wrong suspect^, try again.");
  } else {
    SolveCase(game);
  }
}

void Penalize(Game& game, std::string_view reason) {
  Door& door = game.door;
  const int penalty = PenaltyMoves(PointsTenths(game.record));
  ClearMessageRow(door, kMessageRow);
  Display(door, reason, {.fore = LightCyan, .row = kMessageRow, .col = 1, .markup = true});
  // The column counts the reason's markers too, as the message line always placed it.
  const int column = static_cast<int>(reason.size()) + 2;
  Display(door, "Penalized: ^" + NumberText(penalty) + "^",
          {.row = kMessageRow, .col = column, .markup = true});
  // The penalty counts before the pause: hanging up there keeps it.
  game.movesMade += penalty;
  PressEnter(door);
}

void RecordFinishedCase(Game& game) {
  CloseCaseAtSessionEnd(game);
  DetectiveRecord& record = game.record;
  record.movesSaved = "  0";
  SetCaseNumber(record, CaseNumber(record) + 1);
  record.lastPlayed = TodayText(game);
  record.savedX = " 28";
  record.savedY = " 21";
  WriteCurrentDetective(game);
}

void OfferAnotherCase(Game& game) {
  Door& door = game.door;
  if (const DayCases cases = DayCasesOf(game); cases.Done()) {
    // The day's last case: he is told so, and when new ones come, before the Hall of Fame.
    ClearMessageRows(door);
    Display(door, DayDoneText(cases), {.fore = LightCyan, .row = kMessageRow, .col = 1});
    Delay(door, 3);
    EndGame(game);
  }

  ClearMessageRows(door);
  Display(door, "Would you like to try to solve another one? (^Y/N^)",
          {.row = kPromptRow, .col = 1, .markup = true});
  if (!ReadYesOrNo(game)) EndGame(game);

  CaseData& data = game.caseData;
  data.selectedSuspect = 0;
  data.foundRoom = 0;
  data.foundWeapon = 0;
  data.suspectState.fill(SuspectState::Unseen);
  data.objectState.fill(ObjectState::Unseen);
  game.movesMade = 0;
  game.caseOver = true;
}

}  // namespace quill
