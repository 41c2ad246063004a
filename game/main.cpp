// quillmoor: the door. Started by the board with the door's configuration file, or by the sysop
// with LOCAL, in the game directory: the door opens it once, here, and asks it for every game
// file from then on.
#include <memory>
#include <string>
#include <vector>

#include "doorkit/door.h"
#include "doorkit/error_trap.h"
#include "doorkit/lock_waiting.h"
#include "doorkit/process_end.h"
#include "doorkit/watching.h"
#include "game/start_game.h"
#include "gamedir/game_directory.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/program_version.h"
#include "platform/replay_clock.h"
#include "platform/signals.h"
#include "platform/sysop_terminal.h"
#include "platform/wait.h"
#include "platform/watch_server.h"

namespace {

constexpr char kUsage[] =
    "usage: quillmoor CONFIG [/FD] [/n]   a caller's visit: the board starts the door in the game\n"
    "                                     directory with the door's configuration\n"
    "       quillmoor LOCAL               the sysop plays at this terminal\n"
    "       quillmoor --version | --help\n"
    "See quillmoor(6).\n";

}  // namespace

int main(int argc, char** argv) {
  // Asked for its version or its usage, the door answers before it opens or writes anything in
  // the folder it stands in.
  if (quill::AnswerVersionOrHelp({argv + 1, argv + argc}, "quillmoor", kUsage)) return 0;
  // The board starts the door in the game directory.
  quill::GameDirectory gameDirectory;
  quill::GameDirectory::Open(".", gameDirectory);
  std::string clockFault;
  const std::unique_ptr<quill::Clock> clock = quill::OpenProgramClock(clockFault);
  if (!clock) {
    // A replay asked for and not understood: no visit on the wrong day. The log says why, as
    // the caller may be on the standard streams.
    const quill::ClockReading now = quill::RealClock().Now();
    quill::AppendToFile(gameDirectory.ErrorLog(), "Vantry: " + clockFault + " ON " +
                                                      quill::DateText(now) + " AT " +
                                                      quill::TimeText(now) + "\r\n");
    return 1;
  }
  quill::Door door(*clock);
  door.gameDirectory = gameDirectory;
  // A hang-up or stop request ends the call through the door's own carrier-loss path.
  quill::InstallLineSignals();
  // A wait for another node's lock still watches the caller and gives up after a limit.
  quill::WatchLockWaits(door);
  quill::PollInputWait inputWait;
  door.inputWait = &inputWait;
  // The sysop's terminal opens once the door knows the caller is not on standard input and
  // output (a drop file may say so), so nothing of the sysop's screen ever reaches the caller.
  std::unique_ptr<quill::LocalTerminal> terminal;
  door.openLocalTerminal = [&terminal](quill::Door& session) {
    terminal = quill::OpenSysopTerminal();
    session.terminal = terminal.get();
  };
  // Every node offers its console to the sysop's watchers (qsysop watch) once its number is
  // known; the socket goes away with the door. A door that cannot make it runs unwatched and
  // logs why.
  std::unique_ptr<quill::WatchServer> watchServer;
  door.offerConsole = [&watchServer](quill::Door& session) {
    int error = 0;
    watchServer = quill::WatchServer::Open(
        session.gameDirectory.Folder(), session.console, session.clock, session.caller.nodeNumber,
        [&session] { return quill::DescribeNode(session); }, error);
    session.watchers = watchServer.get();
    if (watchServer) return std::string();
    return "cannot offer the console on " + quill::OwnNodeSocketPath(session.caller.nodeNumber) +
           ": " + quill::ErrorReport(error);
  };
  int exitStatus = 0;
  try {
    quill::StartGame(door, std::vector<std::string>(argv + 1, argv + argc));
  } catch (const quill::ProcessEnd& end) {
    exitStatus = end.exitStatus;
  }
  door.watchers = nullptr;
  if (watchServer) watchServer->SayEnded(door.console, door.endReason);
  watchServer.reset();
  const bool hadTerminal = terminal != nullptr;
  door.terminal = nullptr;
  terminal.reset();
  if (hadTerminal) quill::PrintAfterTerminal(door.afterExitText);
  quill::PrintToStandardError(door.standardErrorText);
  return exitStatus;
}
