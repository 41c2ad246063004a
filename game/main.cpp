// quillmoor: the door. Started by the board with the door's configuration file, or by the sysop
// with LOCAL.
#include <string>
#include <vector>

#include "doorkit/door.h"
#include "doorkit/process_end.h"
#include "game/start_game.h"
#include "platform/clock.h"
#include "platform/signals.h"
#include "platform/sysop_terminal.h"
#include "platform/wait.h"

int main(int argc, char** argv) {
  quill::RealClock clock;
  quill::Door door(clock);
  // A hang-up or stop request ends the call through the door's own carrier-loss path.
  quill::InstallLineSignals();
  quill::PollInputWait inputWait;
  door.inputWait = &inputWait;
  // The sysop's terminal opens once the door knows the caller is not on standard input and
  // output (a drop file may say so), so nothing of the sysop's screen ever reaches the caller.
  std::unique_ptr<quill::LocalTerminal> terminal;
  door.openLocalTerminal = [&terminal](quill::Door& session) {
    terminal = quill::OpenSysopTerminal();
    session.terminal = terminal.get();
  };
  int exitStatus = 0;
  try {
    quill::StartGame(door, std::vector<std::string>(argv + 1, argv + argc));
  } catch (const quill::ProcessEnd& end) {
    exitStatus = end.exitStatus;
  }
  const bool hadTerminal = terminal != nullptr;
  door.terminal = nullptr;
  terminal.reset();
  if (hadTerminal) quill::PrintAfterTerminal(door.afterExitText);
  return exitStatus;
}
