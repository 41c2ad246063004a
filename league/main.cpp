// qleague: the sysop's league tool, run in the game directory (or given it with -d DIR) as the
// user the doors run as. The files the sysop names (a draft, a league file) are read and written
// where he typed them, as with any other command, whichever game directory -d names.
//
//   qleague [-d DIR] key ADDRESS BOARD NAME      makes the key pair once, prints the member line
//   qleague [-d DIR] sign DRAFT OUTPUT           the keeper signs a league file
//   qleague [-d DIR] join FILE ADDRESS OUTBOUND INBOUND   joins the league of FILE
//   qleague [-d DIR] install FILE                installs a newer league file from the keeper
//   qleague [-d DIR] publish FILE                the keeper sends a league file to every member
//   qleague [-d DIR] take                        takes the inbound's packets, rewrites standings
//   qleague [-d DIR] send                        the day's maintenance: take, write the packet
//   qleague [-d DIR] send --after-visit          the same when the scores changed (the door's)
//   qleague [-d DIR] claim                       this directory is the board (after a move)
//   qleague [-d DIR] status                      the league, this board's routes, quiet members
//   qleague [-d DIR] standings                   rewrites and prints the standings
//
// A hang-up or a request to stop (SIGHUP, SIGTERM) lets the command end its current step and
// stop, leaving no busy flag and no half-written file behind.
//
// The league day is the UTC date of the clock: the system's, or the replay clock of
// QUILLMOOR_DATE. On the replay clock, and in a copy of the board's directory, take, send and
// publish leave the league's mail alone (league_board.h). Exit status: 0 done, 1 refused or failed
// (the reason is on standard error), 2 wrong arguments or a QUILLMOOR_DATE that is no date.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "gamedir/game_directory.h"
#include "league/league_commands.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/lock_wait.h"
#include "platform/program_version.h"
#include "platform/replay_clock.h"
#include "platform/signals.h"

namespace {

constexpr int kExitNotDone = 1;
constexpr int kExitUsage = 2;

constexpr char kUsage[] =
    "usage: qleague [-d DIR] key ADDRESS BOARD NAME\n"
    "       qleague [-d DIR] sign DRAFT OUTPUT\n"
    "       qleague [-d DIR] join FILE ADDRESS OUTBOUND INBOUND\n"
    "       qleague [-d DIR] install FILE\n"
    "       qleague [-d DIR] publish FILE\n"
    "       qleague [-d DIR] take\n"
    "       qleague [-d DIR] send [--after-visit]\n"
    "       qleague [-d DIR] claim\n"
    "       qleague [-d DIR] status\n"
    "       qleague [-d DIR] standings\n"
    "       qleague --version | --help\n";

int Usage() {
  std::cerr << kUsage;
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  quill::InstallLineSignals();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (quill::AnswerVersionOrHelp(arguments, "qleague", kUsage)) return 0;
  // Without -d the game directory is the working directory, whose commands say what they miss.
  const bool named = arguments.size() >= 2 && arguments[0] == "-d";
  const std::string folder = named ? arguments[1] : ".";
  if (named) arguments.erase(arguments.begin(), arguments.begin() + 2);
  quill::GameDirectory directory;
  const int error = quill::GameDirectory::Open(folder, directory);
  if (error != 0 && named) {
    std::cerr << "qleague: cannot work in " << folder << ": " << quill::ErrorReport(error) << "\n";
    return kExitNotDone;
  }
  if (arguments.empty()) return Usage();
  const std::string command = arguments[0];
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  std::string clockFault;
  const std::unique_ptr<quill::Clock> programClock = quill::OpenProgramClock(clockFault);
  if (!programClock) {
    std::cerr << "qleague: " << clockFault << "\n";
    return kExitUsage;
  }
  const quill::Clock& clock = *programClock;
  // A run waits for the league's turn while another holds it (the mailer's take, cron's send),
  // but not for ever, and not past a request to stop.
  const int limitSeconds = quill::LockWaitLimitSeconds();
  quill::SetLockWaitWatcher([limitSeconds](const quill::LockWait& wait) {
    return wait.secondsWaited < limitSeconds && !quill::LineSignalRaised();
  });
  using namespace quill::league;
  if (command == "key" && rest.size() >= 2) {
    std::string name;
    for (size_t i = 1; i < rest.size(); ++i) name += (i > 1 ? " " : "") + rest[i];
    return KeyCommand(directory, rest[0], name, std::cout, std::cerr);
  }
  if (command == "sign" && rest.size() == 2)
    return SignCommand(directory, rest[0], rest[1], std::cout, std::cerr);
  if (command == "join" && rest.size() == 4)
    return JoinCommand(directory, rest[0], rest[1], rest[2], rest[3], std::cout, std::cerr);
  if (command == "install" && rest.size() == 1)
    return InstallCommand(directory, rest[0], clock, std::cout, std::cerr);
  if (command == "publish" && rest.size() == 1)
    return PublishCommand(directory, rest[0], clock, std::cout, std::cerr);
  if (command == "take" && rest.empty()) return TakeCommand(directory, clock, std::cout, std::cerr);
  if (command == "send" && rest.empty())
    return SendCommand(directory, clock, false, std::cout, std::cerr);
  if (command == "send" && rest.size() == 1 && rest[0] == "--after-visit")
    return SendCommand(directory, clock, true, std::cout, std::cerr);
  if (command == "claim" && rest.empty()) return ClaimCommand(directory, std::cout, std::cerr);
  if (command == "status" && rest.empty())
    return StatusCommand(directory, clock, std::cout, std::cerr);
  if (command == "standings" && rest.empty())
    return StandingsCommand(directory, std::cout, std::cerr);
  return Usage();
}
