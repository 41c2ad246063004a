// Moving the detective through the house: one command walks up to the search type's number of
// squares in a straight line, stopping at walls, unmet suspects, the hidden murder location and
// objects not yet inspected; it costs one move and ends with one look-around.
#pragma once

namespace quill {

struct Game;

/// The squares walked by one move command, without the look-around: the trail is drawn and
/// marked behind the detective. Returns false when a wall right ahead refused the command (no
/// move is counted then).
bool WalkDetective(Game& game, int dx, int dy);

/// One move command (dx, dy each -1, 0 or +1): the walk, the detective's mark, one move counted
/// and one look-around from where he stopped.
void MoveDetective(Game& game, int dx, int dy);

}  // namespace quill
