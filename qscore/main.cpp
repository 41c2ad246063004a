// qscore: builds the Hall of Fame in the game directory it is started in. The game starts it
// without arguments after leaving "swap.$"; it writes nothing to the screen. The exit status is 0,
// or the error number when its files could not be read or written. Run by hand with --help it says
// how it is used; any other argument is refused (exit status 2) rather than taken for a plain run.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/program_version.h"
#include "platform/replay_clock.h"
#include "qscore/hall_of_fame.h"

namespace {
constexpr char kUsage[] =
    "usage: qscore   (no arguments, in the game directory)\n"
    "       qscore --version | --help\n"
    "The door runs it at the end of every visit: it rebuilds the Hall of Fame (score.txt) from\n"
    "the register user.qlr when the door has left swap.$ there, and otherwise does nothing.\n";
constexpr int kExitUsage = 2;
}  // namespace

int main(int argc, char** argv) {
  if (quill::AnswerVersionOrHelp({argv + 1, argv + argc}, "qscore", kUsage)) return 0;
  if (argc > 1) {
    std::fprintf(stderr, "qscore: takes no arguments\n");
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  std::string clockFault;
  const std::unique_ptr<quill::Clock> clock = quill::OpenProgramClock(clockFault);
  if (!clock) {
    std::fprintf(stderr, "qscore: %s\n", clockFault.c_str());
    return kExitUsage;
  }
  // The game directory is where the door starts it; one that cannot be opened holds no swap.$.
  quill::GameDirectory directory;
  quill::GameDirectory::Open(".", directory);
  return quill::qscore::BuildHallOfFame(directory, clock->Now());
}
