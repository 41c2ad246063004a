// qsysop: the sysop's tool, run in the game directory (or given it with -d DIR) as the board's
// user, the user the doors run as. It works on the game directory without moving into it.
//
//   qsysop [-d DIR] list [--csv]      every taken slot of the register
//   qsysop [-d DIR] remove SLOT|NAME  frees one slot
//   qsysop [-d DIR] purge DAYS        frees the slots last played more than DAYS days ago
//   qsysop [-d DIR] purge --unsaved   frees the slots of detectives never saved (may follow DAYS)
//   qsysop [-d DIR] new-game          keeps the old register, starts a fresh one
//   qsysop [-d DIR] notes             the notes detectives left for the next one
//   qsysop [-d DIR] remove-note NAME  removes NAME's note
//   qsysop [-d DIR] hide NAME         leaves NAME out of the news and the web (unhide: back)
//   qsysop [-d DIR] watch [NODE]      the running nodes, or one node's console here (Ctrl-]
//                                     leaves it)
//
// Every command says what it did; --help prints the usage. A command kept waiting for a lock
// says so and gives up after QUILLMOOR_LOCK_WAIT seconds (60 by default). Exit status: 0 done, 1
// refused or failed (the reason is on standard error), 2 wrong arguments (the usage is printed).
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gamedir/game_directory.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/lock_wait.h"
#include "platform/program_version.h"
#include "platform/replay_clock.h"
#include "qsysop/exit_status.h"
#include "qsysop/free_slots.h"
#include "qsysop/list_command.h"
#include "qsysop/new_game.h"
#include "qsysop/news_commands.h"
#include "qsysop/watch.h"

namespace {

using quill::qsysop::kExitNotDone;
using quill::qsysop::kExitUsage;
using Arguments = std::vector<std::string>;
using quill::GameDirectory;

struct Command {
  const char* name;
  const char* arguments;  ///< as the usage shows them
  /// Runs in the game directory with the arguments after the command's name.
  int (*run)(const GameDirectory& directory, const Arguments& arguments);
};

int List(const GameDirectory& directory, const Arguments& arguments) {
  if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0] != "--csv")) return -1;
  return quill::qsysop::ListCommand(directory, arguments.size() == 1, std::cout, std::cerr);
}

// A name typed without quotes arrives as several words: they are one name, joined by blanks.
int Remove(const GameDirectory& directory, const Arguments& arguments) {
  std::string slotOrName;
  for (const std::string& word : arguments) slotOrName += (slotOrName.empty() ? "" : " ") + word;
  if (slotOrName.empty()) return -1;
  return quill::qsysop::RemoveCommand(directory, slotOrName, std::cout, std::cerr);
}

// The day purge and new-game count from: the system clock's, or the replayed day of
// QUILLMOOR_DATE, which the sysop is then told first.
bool ReadToday(quill::ClockReading& today) {
  std::string fault;
  const std::unique_ptr<quill::Clock> clock = quill::OpenProgramClock(fault);
  if (!clock) {
    std::cerr << "qsysop: " << fault << "\n";
    return false;
  }
  today = clock->Now();
  if (clock->Replaying())
    std::cout << "On a replay clock: now is " << quill::ReplayDateText(today) << ".\n";
  return true;
}

// DAYS, --unsaved, or both in either order.
int Purge(const GameDirectory& directory, const Arguments& arguments) {
  constexpr size_t kMostDigits = 6;
  quill::qsysop::PurgeChoice choice;
  for (const std::string& argument : arguments) {
    if (argument == "--unsaved" && !choice.unsaved) {
      choice.unsaved = true;
    } else if (!choice.days && !argument.empty() && argument.size() <= kMostDigits &&
               argument.find_first_not_of("0123456789") == std::string::npos) {
      choice.days = std::stol(argument);
    } else {
      return -1;
    }
  }
  if (!choice.days && !choice.unsaved) return -1;
  quill::ClockReading today;
  if (!ReadToday(today)) return kExitNotDone;
  return quill::qsysop::PurgeCommand(directory, choice, today, std::cout, std::cerr);
}

int NewGame(const GameDirectory& directory, const Arguments& arguments) {
  if (!arguments.empty()) return -1;
  quill::ClockReading today;
  if (!ReadToday(today)) return kExitNotDone;
  return quill::qsysop::NewGameCommand(directory, today, std::cout, std::cerr);
}

// A name typed without quotes arrives as several words: they are one name, joined by blanks.
std::string JoinedName(const Arguments& arguments) {
  std::string name;
  for (const std::string& word : arguments) name += (name.empty() ? "" : " ") + word;
  return name;
}

int Notes(const GameDirectory& directory, const Arguments& arguments) {
  if (!arguments.empty()) return -1;
  return quill::qsysop::NotesCommand(directory, std::cout, std::cerr);
}

int RemoveNote(const GameDirectory& directory, const Arguments& arguments) {
  const std::string name = JoinedName(arguments);
  if (name.empty()) return -1;
  return quill::qsysop::RemoveNoteCommand(directory, name, std::cout, std::cerr);
}

int Hide(const GameDirectory& directory, const Arguments& arguments) {
  const std::string name = JoinedName(arguments);
  if (name.empty()) return -1;
  return quill::qsysop::HideCommand(directory, name, true, std::cout, std::cerr);
}

int Unhide(const GameDirectory& directory, const Arguments& arguments) {
  const std::string name = JoinedName(arguments);
  if (name.empty()) return -1;
  return quill::qsysop::HideCommand(directory, name, false, std::cout, std::cerr);
}

int Watch(const GameDirectory& directory, const Arguments& arguments) {
  if (arguments.empty()) return quill::qsysop::ListNodesCommand(directory, std::cout, std::cerr);
  quill::qsysop::NodeChoice choice;
  if (arguments.size() > 1 || !quill::qsysop::ParseNodeChoice(arguments[0], choice)) return -1;
  return quill::qsysop::WatchNodeCommand(directory, choice, arguments[0], std::cerr);
}

const Command kCommands[] = {
    {"list", "list [--csv]", List},
    {"remove", "remove SLOT|NAME", Remove},
    {"purge", "purge DAYS|--unsaved|DAYS --unsaved", Purge},
    {"new-game", "new-game", NewGame},
    {"notes", "notes", Notes},
    {"remove-note", "remove-note NAME", RemoveNote},
    {"hide", "hide NAME", Hide},
    {"unhide", "unhide NAME", Unhide},
    {"watch", "watch [NODE]", Watch},
};

void PrintUsage(std::ostream& out) {
  const char* lead = "usage: ";
  for (const Command& command : kCommands) {
    out << lead << "qsysop [-d DIR] " << command.arguments << "\n";
    lead = "       ";
  }
  out << "       qsysop --version | --help\n";
}

// A command kept waiting for a lock (a node saving, a stopped program holding it) says what it
// waits for, once, and gives up after the limit: the command then fails with its own message.
bool WatchLockWait(const quill::LockWait& wait, int limitSeconds) {
  static std::string announced;
  if (announced != wait.lockName) {
    announced = wait.lockName;
    std::cerr << "qsysop: waiting for " << wait.lockName << " ("
              << quill::LockHolderText(wait.lockPath) << "), at most " << limitSeconds
              << " s ...\n";
  }
  if (wait.secondsWaited < limitSeconds) return true;
  std::cerr << "qsysop: gave up waiting for " << wait.lockName << " after " << wait.secondsWaited
            << " s\n";
  return false;
}

int Usage(const std::string& fault) {
  if (!fault.empty()) std::cerr << "qsysop: " << fault << "\n";
  PrintUsage(std::cerr);
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments(argv + 1, argv + argc);
  std::ostringstream usage;
  PrintUsage(usage);
  if (quill::AnswerVersionOrHelp(arguments, "qsysop", usage.str())) return 0;
  std::string folder;
  while (!arguments.empty() && arguments[0] == "-d") {
    if (arguments.size() < 2 || arguments[1].empty()) return Usage("-d needs the game directory");
    folder = arguments[1];
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  }
  if (arguments.empty()) return Usage("");
  const Command* chosen = nullptr;
  for (const Command& command : kCommands)
    if (arguments[0] == command.name) chosen = &command;
  if (chosen == nullptr) return Usage("unknown command " + arguments[0]);
  // Without -d the game directory is the working directory, whose commands say what they miss.
  GameDirectory gameDirectory;
  const int error = GameDirectory::Open(folder.empty() ? "." : folder, gameDirectory);
  if (error != 0 && !folder.empty()) {
    std::cerr << "qsysop: cannot work in " << folder << ": " << quill::ErrorReport(error) << "\n";
    return kExitNotDone;
  }
  const int limitSeconds = quill::LockWaitLimitSeconds();
  quill::SetLockWaitWatcher(
      [limitSeconds](const quill::LockWait& wait) { return WatchLockWait(wait, limitSeconds); });
  const int status = chosen->run(gameDirectory, Arguments(arguments.begin() + 1, arguments.end()));
  return status < 0 ? Usage("wrong arguments for " + arguments[0]) : status;
}
