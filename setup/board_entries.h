// Each board's door entry, written for one game directory: the board's own file for the door
// (Synchronet's install-xtrn.ini, ENiGMA½'s menu entry, binkterm-php's nativedoor.json, WWIV's
// chain and Mystic's menu command), the wrapper a board needs to start the door in the game
// directory with the caller's link, and the door configuration whose first line finds the node's
// drop file where that board writes it. Every choice is explained on a comment line where the
// format has comments. For a game directory on a door server the entry is the board's section of
// the server's configuration instead.
#pragma once

#include <string>
#include <vector>

#include "setup/game_directory_maker.h"

namespace quill {

/// What a board's entry is written for.
struct BoardSetting {
  std::string board;           ///< one of kBoardNames
  std::string gameDirectory;   ///< absolute path of the game directory
  std::string doorProgram;     ///< absolute path of the quillmoor program
  std::string boardDirectory;  ///< the board's own folder; "" for the board's usual one
  int nodes = 4;               ///< the board's callers at once (binkterm-php, the door server)
  std::string boardVersion;    ///< the board's version, e.g. "3.19"; "" for a current one
  bool connector = false;      ///< the entry starts qconnect (doorProgram) in the door's place
};

/// The boards qsetup writes an entry for, as named on its command line.
extern const std::vector<std::string> kBoardNames;

/// Fills `files` with the entry of `setting.board`. Returns "" or, when the entry cannot be
/// written (an unknown board, a path a board's command line cannot carry, a command line longer
/// than the board allows), why.
std::string BoardEntryFiles(const BoardSetting& setting, std::vector<NewFile>& files);

}  // namespace quill
