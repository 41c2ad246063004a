// The end of every visit that got past the ANSI check: qscore rebuilds the Hall of Fame from the
// register, the caller is shown it, and the session ends.
#pragma once

namespace quill {

struct Game;

/// Builds and shows the Hall of Fame, then ends the session with a goodbye. Never returns.
[[noreturn]] void EndGame(Game& game);

}  // namespace quill
