// qsetup: makes a game directory ready to play, or completes or updates one.
//
//   qsetup [--data DIR] [--update] GAMEDIR
//   qsetup [--data DIR] --board NAME [--bbs DIR] [--bbs-version V] [--nodes N] [--connector]
//          GAMEDIR
//   qsetup --check [--size CxR] [--caller CxR] CONFIG | COMMAND [ARGUMENTS]
//
// The installation's data (house pictures, plans and legends, screens, instructions) is taken
// from --data, or else from "data" beside the qsetup program (the build directory's data folder),
// "../data" or "../share/quillmoor" from it. Existing files are never overwritten, except with
// --update: then an installation data file still as an earlier version was shipped is replaced
// by the current one, and one the sysop edited is kept. Each file is reported as created, kept
// or replaced. With --board the game directory gets that board's door entry as well
// (setup/board_entries.h), written with its real paths; with --connector the entry starts
// qconnect, the connector to a door server, in the door's place. --check runs a board's recipe with a
// simulated caller and says what the door made of it (setup/door_check.h).
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/access_check.h"
#include "platform/clock.h"
#include "platform/directories.h"
#include "platform/process.h"
#include "platform/program_version.h"
#include "platform/replay_clock.h"
#include "setup/board_entries.h"
#include "setup/door_check.h"
#include "setup/game_directory_maker.h"

namespace {
constexpr char kUsage[] =
    "usage: qsetup [--data DIR] [--update] GAMEDIR\n"
    "       qsetup [--data DIR] --board synchronet|enigma|wwiv|mystic|binkterm|qserver\n"
    "              [--bbs DIR] [--bbs-version V] [--nodes N] [--connector] GAMEDIR\n"
    "       qsetup --check [--size CxR] [--caller CxR] CONFIG | COMMAND [ARGUMENTS]\n"
    "       qsetup --version | --help\n";
constexpr int kMostNodes = 250;

// "80x25" as columns and rows.
bool ParseSize(const std::string& text, int& columns, int& rows) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const auto whole = [](std::string_view digits, int& value) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && value >= 1 &&
           value <= 999;
  };
  return whole(std::string_view(text).substr(0, x), columns) &&
         whole(std::string_view(text).substr(x + 1), rows);
}

// qsetup --check [--size CxR] [--caller CxR] CONFIG | COMMAND [ARGUMENTS]
int Check(const std::vector<std::string>& arguments) {
  quill::DoorCheck check;
  size_t i = 1;
  bool callerGiven = false;
  for (; i + 1 < arguments.size() && (arguments[i] == "--size" || arguments[i] == "--caller");
       i += 2) {
    const bool size = arguments[i] == "--size";
    if (!ParseSize(arguments[i + 1], size ? check.columns : check.callerColumns,
                   size ? check.rows : check.callerRows)) {
      std::fprintf(stderr, "qsetup: %s needs COLUMNSxROWS, e.g. 80x25\n%s", arguments[i].c_str(),
                   kUsage);
      return 2;
    }
    callerGiven = callerGiven || !size;
  }
  if (!callerGiven) {
    check.callerColumns = check.columns;
    check.callerRows = check.rows;
  }
  check.command.assign(arguments.begin() + static_cast<long>(i), arguments.end());
  if (check.command.empty()) {
    std::fprintf(stderr, "qsetup: --check needs the door's configuration or the board's command\n%s",
                 kUsage);
    return 2;
  }
  // A configuration alone: the door beside qsetup runs with it, as "quillmoor CONFIG".
  if (check.command.size() == 1 && !quill::IsExecutable(check.command[0]))
    check.command.insert(check.command.begin(), quill::RunningProgramDirectory() + "/quillmoor");
  std::ostringstream report;
  const int status = quill::RunDoorCheck(check, report);
  std::fputs(report.str().c_str(), stdout);
  return status;
}

// A game directory made by root belongs to root: a board that runs its doors as another user
// cannot write it, and the door then fails without a word (it cannot write VANTRY.ERR either).
// Root's own folders are his to keep.
void WarnOfRootsDirectory(const std::string& gameDirectory) {
  if (!quill::RunningAsRoot()) return;
  const std::string absolute = quill::AbsolutePath(gameDirectory);
  const std::string home = quill::RootHome();
  if (absolute == home || absolute.rfind(home + "/", 0) == 0) return;
  std::fprintf(stderr,
               "qsetup: warning: %s belongs to root: a board that runs its doors as "
               "another user cannot write it, and the door would end without a word. Give it to "
               "the board's user (the door server's is quillmoor):\n"
               "  chown -R USER:GROUP %s\n"
               "or run qsetup as that user (sudo -u USER /usr/games/qsetup ...).\n",
               absolute.c_str(), absolute.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (quill::AnswerVersionOrHelp(arguments, "qsetup", kUsage)) return 0;
  if (!arguments.empty() && arguments[0] == "--check") return Check(arguments);
  std::string given;
  std::string gameDirectory;
  std::string fault;
  bool update = false;
  quill::BoardSetting board;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const bool valued = arguments[i] == "--data" || arguments[i] == "--board" ||
                        arguments[i] == "--bbs" || arguments[i] == "--nodes" ||
                        arguments[i] == "--bbs-version";
    if (valued && i + 1 < arguments.size()) {
      const std::string& value = arguments[++i];
      if (arguments[i - 1] == "--data") given = value;
      if (arguments[i - 1] == "--board") board.board = value;
      if (arguments[i - 1] == "--bbs") board.boardDirectory = value;
      if (arguments[i - 1] == "--bbs-version") board.boardVersion = value;
      if (arguments[i - 1] == "--nodes") {
        int nodes = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), nodes);
        if (error != std::errc() || end != value.data() + value.size() || nodes < 1 ||
            nodes > kMostNodes) {
          fault = "--nodes needs a number of nodes from 1 to " + std::to_string(kMostNodes);
          gameDirectory.clear();
          break;
        }
        board.nodes = nodes;
      }
    } else if (arguments[i] == "--update") {
      update = true;
    } else if (arguments[i] == "--connector") {
      board.connector = true;
    } else if (gameDirectory.empty() && !arguments[i].empty() && arguments[i][0] != '-') {
      gameDirectory = arguments[i];
    } else {
      if (arguments[i] == "--data") {
        fault = "--data needs the folder of the installation data";
      } else if (arguments[i] == "--board") {
        fault = "--board needs the board's name";
      } else if (arguments[i] == "--bbs") {
        fault = "--bbs needs the board's folder";
      } else if (arguments[i] == "--bbs-version") {
        fault = "--bbs-version needs the board's version, e.g. 3.19";
      } else if (valued) {
        fault = "--nodes needs a number of nodes from 1 to " + std::to_string(kMostNodes);
      } else if (!arguments[i].empty() && arguments[i][0] == '-') {
        fault = "unknown option " + arguments[i];
      } else if (!gameDirectory.empty()) {
        fault = "one game directory only, not also " + arguments[i];
      }
      gameDirectory.clear();
      break;
    }
  }
  if (gameDirectory.empty()) {
    if (!fault.empty()) std::fprintf(stderr, "qsetup: %s\n", fault.c_str());
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  // An unknown board is refused before anything is made.
  std::vector<quill::NewFile> files;
  if (!board.board.empty() && std::find(quill::kBoardNames.begin(), quill::kBoardNames.end(),
                                        board.board) == quill::kBoardNames.end()) {
    std::fprintf(stderr, "qsetup: %s\n%s", quill::BoardEntryFiles(board, files).c_str(), kUsage);
    return 2;
  }
  // A board's entry that cannot be written is refused before anything is made.
  board.doorProgram =
      quill::RunningProgramDirectory() + (board.connector ? "/qconnect" : "/quillmoor");
  if (board.connector && (board.board.empty() || board.board == "qserver")) {
    std::fprintf(stderr, "qsetup: --connector goes with a board's entry (--board synchronet, ...)\n%s",
                 kUsage);
    return 2;
  }
  if (!board.board.empty()) {
    board.gameDirectory = quill::NormalAbsolutePath(gameDirectory);
    if (const std::string why = quill::BoardEntryFiles(board, files); !why.empty()) {
      std::fprintf(stderr, "qsetup: %s\n", why.c_str());
      return 1;
    }
  }
  // Normalised, as the report names its files ("/usr/share/quillmoor", not
  // "/usr/games/../share/quillmoor").
  std::string dataDirectory = quill::FindDataDirectory(given, quill::RunningProgramDirectory());
  if (!dataDirectory.empty()) dataDirectory = quill::NormalAbsolutePath(dataDirectory);
  if (dataDirectory.empty()) {
    std::fprintf(stderr,
                 "qsetup: the installation data (murder1.ans and the rest) was not found%s\n",
                 given.empty() ? " beside the program; name its folder with --data" : " in --data");
    return 1;
  }
  // The monthly record starts on the clock's day: the replayed one when QUILLMOOR_DATE is set.
  std::string clockFault;
  const std::unique_ptr<quill::Clock> clock = quill::OpenProgramClock(clockFault);
  if (!clock) {
    std::fprintf(stderr, "qsetup: %s\n", clockFault.c_str());
    return 2;
  }
  const quill::SetupReport report =
      quill::SetUpGameDirectory(gameDirectory, dataDirectory, clock->Now(), update);
  for (const std::string& line : report.lines) std::printf("%s\n", line.c_str());
  if (report.error != 0) return 1;
  WarnOfRootsDirectory(gameDirectory);
  if (board.board.empty()) return 0;
  // The board's entry names the game directory and the door by their real, absolute paths (the
  // folder made, its links resolved).
  board.gameDirectory = quill::AbsolutePath(gameDirectory);
  if (const std::string why = quill::BoardEntryFiles(board, files); !why.empty()) {
    std::fprintf(stderr, "qsetup: %s\n", why.c_str());
    return 1;
  }
  quill::SetupReport entry;
  quill::CreateFiles(gameDirectory, files, entry);
  for (const std::string& line : entry.lines) std::printf("%s\n", line.c_str());
  return entry.error == 0 ? 0 : 1;
}
