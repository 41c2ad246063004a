// One run of the Hall of Fame builder qscore in a game directory, as every node and the
// sysop's tool start it. Runs that end together share "score.fil", "swap.$" and "score.txt",
// so one run at a time holds the lock "score.lck" from deleting "score.fil" until it has read
// "score.txt".
#pragma once

#include <string>
#include <string_view>

#include "gamedir/game_directory.h"

namespace quill {

/// What a run of qscore gave.
struct ScoreRun {
  int error = 0;          ///< a hand-over file could not be handled: its error number
  std::string errorFile;  ///< the file that `error` is about
  bool started = false;   ///< qscore was found and started
  int exitStatus = -1;    ///< its exit status (-1: ended by a signal)
  bool built = false;     ///< it ended well and its page was read
  std::string page;       ///< the page "score.txt" it wrote
};

/// Deletes qscore's work file "score.fil", leaves "swap.$", runs qscore (looked for in the game
/// directory, then beside the running program) quietly and reads its page. A run that did not
/// build a page deletes "score.txt", so nobody is shown a page from an earlier run as this one.
/// `holder` says in score.lck who holds it ("quillmoor node 3"), for the log of a node kept
/// waiting.
ScoreRun RunScoreProgram(const GameDirectory& directory, std::string_view holder);

}  // namespace quill
