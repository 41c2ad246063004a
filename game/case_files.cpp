// The day's cases of a detective: daily copies, case start, loading and saving.
#include "game/case_files.h"

#include <string>
#include <utility>

#include "doorkit/color_codes.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/error_trap.h"
#include "doorkit/session_clock.h"
#include "doorkit/text_files.h"
#include "game/case_format.h"
#include "game/end_game.h"
#include "game/day_cases.h"
#include "game/game_state.h"
#include "game/house_map_view.h"
#include "game/message_rows.h"
#include "game/panel.h"
#include "game/register.h"
#include "game/run_case.h"
#include "gamedir/detective_record.h"
#include "platform/files.h"
#include "platform/number_text.h"

namespace quill {
namespace {

constexpr int kCopyLocation = 430;
constexpr int kLoadLocation = 431;
constexpr int kSaveLocation = 432;

// D of the file names: the last character of the case number's text (case 10 gives "0").
char CaseDigit(int caseNumber) {
  return NumberText(caseNumber).back();
}

[[noreturn]] void FileError(Game& game, int location, int error, const std::string& name) {
  ErrorTrap(game.door, location, error, "File: " + name);
}

std::string ReadOrTrap(Game& game, const std::string& name) {
  std::string text;
  if (const int error = ReadWholeFile(game.door.gameDirectory.File(name), text); error != 0)
    FileError(game, kLoadLocation, error, name);
  return text;
}

// Fresh copies of the day's masters for this detective. A master that is missing is passed
// over (the day's program makes them; loading a case without its copy stops with the file's
// name), but a copy that cannot be written stops the program.
void CopyDayCases(Game& game) {
  for (int n = 1; n <= game.casesPerDay; ++n) {
    const std::pair<std::string, std::string> copies[] = {
        {MasterCaseFileName(n), CaseFileName(n, game.recordNumber)},
        {MasterMapFileName(n), MapFileName(n, game.recordNumber)}};
    for (const auto& [master, copy] : copies) {
      std::string text;
      const int readError = ReadWholeFile(game.door.gameDirectory.File(master), text);
      if (readError == error::kFileNotFound) continue;
      if (readError != 0) FileError(game, kCopyLocation, readError, master);
      if (const int error = RewriteFile(game.door.gameDirectory.File(copy), text); error != 0)
        FileError(game, kCopyLocation, error, copy);
    }
  }
}

void DrawLoadedCase(Game& game) {
  const CaseData& c = game.caseData;
  if (c.foundRoom > 0) ShowWhere(game);
  if (c.foundWeapon > 0) ShowWeapon(game);
  if (c.selectedSuspect > 0) ShowWho(game);
  DrawMapMarks(game);
}

}  // namespace

std::string CaseFileName(int caseNumber, int recordNumber) {
  return std::string("case") + CaseDigit(caseNumber) + "." + std::to_string(recordNumber);
}

std::string MapFileName(int caseNumber, int recordNumber) {
  return std::string("cord") + CaseDigit(caseNumber) + "." + std::to_string(recordNumber);
}

std::string MasterCaseFileName(int caseNumber) {
  return std::string("case") + CaseDigit(caseNumber) + ".mas";
}

std::string MasterMapFileName(int caseNumber) {
  return std::string("cord") + CaseDigit(caseNumber) + ".mas";
}

std::string TodayText(const Game& game) {
  return DateText(game.playDay);
}

bool OpenDay(Game& game) {
  DetectiveRecord& record = game.record;
  game.movesMade = FieldNumber(record.movesSaved);
  if (record.lastPlayed == TodayText(game)) return false;
  // The first visit of the day; kept in memory until the case is saved or ends.
  SetPointsTenths(record, PointsTenths(record) + 10);
  SetCaseNumber(record, 1);
  record.movesSaved = "0  ";
  record.savedX = NumberField(28, 3);
  record.savedY = NumberField(21, 3);
  game.movesMade = 0;
  CopyDayCases(game);
  return true;
}

void PrepareDay(Game& game) {
  OpenDay(game);
  StartCase(game);
}

void StartCase(Game& game) {
  Door& door = game.door;
  if (game.casesPerDay < CaseNumber(game.record)) {
    ClearMessageRows(door);
    Display(door, "You've played all the cases for today.", {.row = kMessageRow, .col = 1});
    Display(door, NewCasesText(), {.row = kPromptRow, .col = 1});
    Delay(door, 5);
    EndGame(game);
  }
  ClearScreen(door, Black);
  ShowHousePicture(game, 0);
  DrawPanelFrame(door);
  game.searchType = SearchType::Move1Search7;
  game.searchRange = SearchRangeOf(game.searchType);
  DrawPanel(game);
  LoadCase(game);
  RunCase(game);
}

void LoadCase(Game& game) {
  const int caseNumber = CaseNumber(game.record);
  const std::string caseName = CaseFileName(caseNumber, game.recordNumber);
  const std::string mapName = MapFileName(caseNumber, game.recordNumber);
  const std::string legendName = "murder" + std::to_string(HouseNumberToday(game)) + ".leg";

  // All three files are read and checked before the game's state changes.
  CaseData caseData;
  if (const int error = ParseCaseFile(ReadOrTrap(game, caseName), caseData); error != 0)
    FileError(game, kLoadLocation, error, caseName);
  HouseMap map;
  if (const int error = ParseMapFile(ReadOrTrap(game, mapName), caseData, map); error != 0)
    FileError(game, kLoadLocation, error, mapName);
  Legend legend;
  if (const int error = ParseLegendFile(ReadOrTrap(game, legendName), legend); error != 0)
    FileError(game, kLoadLocation, error, legendName);

  game.caseData = caseData;
  game.houseMap = map;
  game.roomName = legend.roomName;
  game.roomRect = legend.roomRect;
  DrawLoadedCase(game);
}

void SaveCase(Game& game) {
  DetectiveRecord& record = game.record;
  record.lastPlayed = TodayText(game);
  record.movesSaved = NumberField(game.movesMade, 3);
  record.savedX = NumberField(game.detX, 3);
  record.savedY = NumberField(game.detY, 3);
  WriteCurrentDetective(game);
  // Each file is replaced at once: a crash leaves the old file or the new one, never neither.
  const int caseNumber = CaseNumber(record);
  const std::string mapName = MapFileName(caseNumber, game.recordNumber);
  const GameDirectory& directory = game.door.gameDirectory;
  if (const int error =
          RewriteFile(directory.File(mapName), MapFileText(game.caseData, game.houseMap));
      error != 0)
    FileError(game, kSaveLocation, error, mapName);
  const std::string caseName = CaseFileName(caseNumber, game.recordNumber);
  if (const int error = RewriteFile(directory.File(caseName), CaseFileText(game.caseData));
      error != 0)
    FileError(game, kSaveLocation, error, caseName);
}

void KeepCaseAtSessionEnd(Game& game) {
  game.door.atSessionEnd = [&game](Door&) { SaveCase(game); };
}

void CloseCaseAtSessionEnd(Game& game) {
  game.door.atSessionEnd = nullptr;
}

}  // namespace quill
