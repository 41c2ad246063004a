// The once-a-day maintenance. "Daily.fil" holds the date of the last day done; the first start
// of another day writes "caselim.fil" (the cases per day), runs the daily program in the game
// directory and waits for it. Starts that come together take turns on the lock "daily.lck", so
// the second finds the day already done. A run that fails leaves the day undone.
#include "game/daily_maintenance.h"

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/error_trap.h"
#include "game/case_files.h"
#include "game/game_state.h"
#include "game/message_rows.h"
#include "game/news_web.h"
#include "game/text_values.h"
#include "gamedir/news_record.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/locked_file.h"
#include "platform/process.h"
#include "platform/replay_clock.h"

namespace quill {
namespace {

constexpr int kDailyLocation = 410;

[[noreturn]] void FileError(Game& game, int error, const std::string& name) {
  ErrorTrap(game.door, kDailyLocation, error, "File: " + name);
}

// Said before the lock is taken: a caller who holds up his line (XOFF) must never hold up the
// other nodes waiting for the same lock.
void ShowMaintenanceNotice(Game& game) {
  ClearMessageRow(game.door, kMessageRow, LightCyan);
  Display(game.door, "Performing Daily Maintenance, please wait.",
          {.fore = LightCyan, .row = kMessageRow, .col = 1});
}

void RunDailyProgram(Game& game) {
  const GameDirectory& directory = game.door.gameDirectory;
  if (const int error = RewriteFile(directory.CaseLimit(), NumberLine(game.casesPerDay));
      error != 0)
    FileError(game, error, kCaseLimitFile);
  // A day whose cases were not written is not done: the next caller tries again, and the sysop
  // learns why from the error log.
  const std::string program = FindCompanionProgram("daily", directory.Folder());
  // The log names a program of the game directory as the sysop starts it there.
  const std::string shown = program == directory.File("daily") ? "./daily" : program;
  ProgramResult result;
  // On a replayed day the cases are made for the visit's day, even when midnight has passed
  // since the visit began.
  HandOnReplayClock(game.door.clock, game.visitDay);
  // daily writes the cases of the directory it is started in.
  if (!program.empty()) result = RunProgram(program, {}, directory.Folder(), true);
  if (!result.started || result.exitStatus != 0) {
    DeleteFile(directory.CaseLimit());
    const std::string how = program.empty()        ? "not found"
                            : !result.started      ? "could not be started"
                            : result.exitStatus < 0 ? "was ended by a signal"
                                : "exited with status " + std::to_string(result.exitStatus);
    AppendToErrorLog(game.door,
                     "Vantry: daily program " + (program.empty() ? "daily" : shown) + " " + how);
    ErrorTrap(game.door, kDailyLocation,
              program.empty() ? error::kFileNotFound : error::kDeviceIoError,
              "Daily program " + how);
  }
  if (const int error = DeleteFile(directory.CaseLimit());
      error != 0 && error != error::kFileNotFound)
    FileError(game, error, kCaseLimitFile);
}

std::string ReadLastStartDate(Game& game) {
  std::string contents;
  if (const int error = ReadWholeFile(game.door.gameDirectory.DailyDate(), contents); error != 0)
    FileError(game, error, kDailyDateFile);
  return LastStartDate(contents);
}

}  // namespace

std::string LastStartDate(const std::string& dailyFileContents) {
  std::string date;
  TextValues values(dailyFileContents);
  if (values.NextText(date) != 0) return "";
  return date;
}

void DailyMaintenance(Game& game) {
  const std::string today = TodayText(game);
  // A day already done needs neither the lock nor a new "Daily.fil": the file is only ever
  // replaced whole, so this read sees a finished day or none. Every start of the day would
  // otherwise queue on the lock behind the others' rewrites.
  if (ReadLastStartDate(game) == today) return;
  ShowMaintenanceNotice(game);
  PresentCaller(game.door);
  LockedFile turn;
  if (const int error =
          turn.Open(game.door.gameDirectory.DailyLock(), LockMode::Exclusive, true, kDailyLockFile);
      error != 0)
    FileError(game, error, kDailyLockFile);
  // Only for the log of a node kept waiting: a failure costs nothing else.
  turn.NoteHolder("quillmoor node " + std::to_string(game.door.caller.nodeNumber) +
                  " running the daily program");
  // Another node may have done the day while this one waited for its turn.
  if (ReadLastStartDate(game) == today) return;
  RunDailyProgram(game);
  // The news keeps this month and the one before; the rest goes once a day. A news file that
  // cannot be trimmed costs only disk space: the sysop learns of it from the error log.
  if (const int error = TrimNews(game.door.gameDirectory, today); error != 0)
    AppendToErrorLog(game.door, "Vantry: the news could not be trimmed: " + ErrorReport(error));
  if (const int error = WriteNewsWeb(game.door.gameDirectory, game.door.clock.Now()); error != 0)
    AppendToErrorLog(game.door, "Vantry: the web page could not be written: " + ErrorReport(error));
  if (const int error = RewriteFile(game.door.gameDirectory.DailyDate(), today + "\r\n");
      error != 0)
    FileError(game, error, kDailyDateFile);
}

}  // namespace quill
