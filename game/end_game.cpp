// The end of a visit: the Hall of Fame rebuilt by qscore from the register and shown to the
// caller, then the goodbye.
//
// Nodes that end visits together share "score.fil", "swap.$" and "score.txt", so one node at a
// time holds the lock "score.lck" from deleting "score.fil" until it has read "score.txt"; the
// caller then pages through a private copy of that page, so he always sees one whole page.
#include "game/end_game.h"

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/end_session.h"
#include "doorkit/error_trap.h"
#include "doorkit/text_files.h"
#include "game/game_state.h"
#include "platform/files.h"
#include "platform/locked_file.h"
#include "platform/process.h"
#include "platform/temporary_file.h"

namespace quill {
namespace {

constexpr int kEndGameLocation = 460;

// Deletes the private copy however the session ends (it may end inside the page display).
class PrivateCopy {
 public:
  ~PrivateCopy() {
    if (!name.empty()) DeleteFile(name);
  }
  std::string name;
};

[[noreturn]] void FileError(Game& game, int error, const std::string& name) {
  ErrorTrap(game.door, kEndGameLocation, error, "File: " + name);
}

// Runs qscore on the register and returns its page; empty when qscore could not be started,
// failed or wrote no page (a page from an earlier run is not shown as this one).
std::string BuildHallOfFame(Game& game) {
  LockedFile handOver;
  if (const int error = handOver.Open("score.lck", LockMode::Exclusive, true); error != 0)
    FileError(game, error, "score.lck");
  // qscore leaves its work file behind; a missing one is nothing to remove.
  if (const int error = DeleteFile("score.fil"); error != 0 && error != error::kFileNotFound)
    FileError(game, error, "score.fil");
  Display(game.door, BlankLine, 15, 0, 0, 0, 22, 1, 0, 0, 0, 0);
  Display(game.door, "^Please^ wait while making the @Hall of Fame@.", 15, 0, 0, 0, 23, 1, 0, 0, 0,
          1);
  if (const int error = RewriteFile("swap.$", "Quillmoor\r\n"); error != 0)
    FileError(game, error, "swap.$");
  const std::string program = FindCompanionProgram("qscore", "");
  ProgramResult result;
  if (!program.empty()) result = RunProgram(program, {}, "", true);
  std::string page;
  if (result.started && result.exitStatus == 0 && ReadWholeFile("score.txt", page) == 0)
    return page;
  // Nobody is shown a page this run did not make.
  DeleteFile("score.txt");
  return "";
}

}  // namespace

void EndGame(Game& game) {
  Door& door = game.door;
  const std::string page = BuildHallOfFame(game);
  PrivateCopy copy;
  if (!page.empty() && WriteTemporaryFile("hof", page, copy.name) != 0) copy.name.clear();
  // Without a page the display reports "File not found!".
  ShowTextFile(door, copy.name.empty() ? std::string("score.txt") : copy.name, 1, 1);
  EndSession(door, "Y");
}

}  // namespace quill
