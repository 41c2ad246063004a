// The stalking killer: from the 200th move of a case he may strike on any turn, with a chance
// that grows once the detective's allowance of moves is spent.
#pragma once

#include <string_view>

namespace quill {

struct Game;

/// The killer's chance in per cent: floor((movesMade - killerAllowance) / 50), may be negative.
int KillerChance(int movesMade, int killerAllowance);

/// The warning shown when the killer does not strike: "nervous" while there is no risk yet,
/// "stalking" once the killer may strike, so the warnings only ever grow.
std::string_view KillerWarning(int killerChance);

/// A whole number 0..99 from the game's dice.
int DrawPercent(Game& game);

/// The killer's turn after a command: the moves line, then from move 200 a warning or the
/// detective's murder (25 points lost, the case closed).
void KillerTurn(Game& game);

}  // namespace quill
