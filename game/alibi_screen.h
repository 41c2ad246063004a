// The alibi comparison: all ten suspects side by side with the partner and room each questioned
// suspect named, drawn over the map area on the frame of "alibi.ans".
#pragma once

#include <string>

namespace quill {

struct Game;

/// The texts of one suspect's row of the table (the room is "" unless questioned).
struct AlibiRow {
  std::string number;  ///< " 1:" .. "10:"
  std::string name;
  std::string partner;  ///< "Murdered", "Not Found Yet" or the partner named
  std::string room;
};

/// The row of suspect 1..10 for the current case.
AlibiRow AlibiRowOf(const Game& game, int suspect);

/// The C command: the table until Enter, then the map drawn again.
void CompareAlibis(Game& game);

}  // namespace quill
