// The end of every visit that got past the ANSI check: qscore rebuilds the Hall of Fame from the
// register, the caller is shown it, and the session ends.
#pragma once

#include <string>

#include "gamedir/news_detectives.h"

namespace quill {

struct Game;

/// The line under the Hall of Fame with the caller's personal record (best case, solves in a
/// row); empty before his first solve.
std::string PersonalRecordText(const NewsDetective& own);

/// Builds and shows the Hall of Fame, then ends the session with a goodbye. Never returns.
[[noreturn]] void EndGame(Game& game);

}  // namespace quill
