// The once-a-day maintenance. "Daily.fil" holds the date of the last start; the first start of
// another day writes "caselim.fil" (the cases per day), runs the daily program in the game
// directory and waits for it. Starts that come together take turns on the lock "daily.lck", so
// the second finds the day already done.
#include "game/daily_maintenance.h"

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/error_trap.h"
#include "game/case_files.h"
#include "game/game_state.h"
#include "game/text_values.h"
#include "platform/files.h"
#include "platform/locked_file.h"
#include "platform/process.h"

namespace quill {
namespace {

constexpr int kDailyLocation = 410;

[[noreturn]] void FileError(Game& game, int error, const std::string& name) {
  ErrorTrap(game.door, kDailyLocation, error, "File: " + name);
}

void RunDailyProgram(Game& game) {
  Door& door = game.door;
  Display(door, BlankLine, {.fore = LightCyan, .row = 22, .col = 1});
  Display(door, "Performing Daily Maintenance, please wait.",
          {.fore = LightCyan, .row = 22, .col = 1});
  if (const int error = RewriteFile("caselim.fil", NumberLine(game.casesPerDay)); error != 0)
    FileError(game, error, "caselim.fil");
  // The game does not judge the day's program: it waits for it, whatever it did.
  const std::string program = FindCompanionProgram("daily", "");
  if (!program.empty()) RunProgram(program, {}, "", true);
  if (const int error = DeleteFile("caselim.fil"); error != 0 && error != error::kFileNotFound)
    FileError(game, error, "caselim.fil");
}

}  // namespace

std::string LastStartDate(const std::string& dailyFileContents) {
  std::string date;
  TextValues values(dailyFileContents);
  if (values.NextText(date) != 0) return "";
  return date;
}

void DailyMaintenance(Game& game) {
  LockedFile turn;
  if (const int error = turn.Open("daily.lck", LockMode::Exclusive, true); error != 0)
    FileError(game, error, "daily.lck");
  std::string contents;
  if (const int error = ReadWholeFile("Daily.fil", contents); error != 0)
    FileError(game, error, "Daily.fil");
  const std::string today = TodayText(game.door);
  if (LastStartDate(contents) != today) RunDailyProgram(game);
  if (const int error = RewriteFile("Daily.fil", today + "\r\n"); error != 0)
    FileError(game, error, "Daily.fil");
}

}  // namespace quill
