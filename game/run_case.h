// The case loop: the murder announcement, the "Selection:" prompt, the command table and the
// killer's turn after each command, plus the two commands the loop performs itself.
#pragma once

#include <string_view>

namespace quill {

struct Game;

/// One entry of the command table: the key (upper case), the name echoed after "Selection:",
/// what the command does, and whether the killer takes his turn after it.
struct CaseCommand {
  char key;
  std::string_view name;
  void (*perform)(Game& game);
  bool killerTurn = true;  ///< false for the reprint alone: a redraw costs the caller nothing
};

/// The command bound to an upper-cased key, or null for keys that are not commands ("5", "-1").
const CaseCommand* FindCaseCommand(std::string_view key);

/// One turn of the loop after the key was read: the command's name echoed, the command
/// performed, then the killer's turn (none after "Reprint Screen"). True when the case is over.
bool PlayCommand(Game& game, const CaseCommand& command);

/// Runs the loaded case until it ends; starts the next case or ends the visit. Never returns.
[[noreturn]] void RunCase(Game& game);

/// The P command: the instructions "player.ins", then the map and panel drawn again.
void PlayersDocs(Game& game);

/// The Q command: saves the unfinished case and ends the visit. Never returns.
[[noreturn]] void QuitGame(Game& game);

}  // namespace quill
