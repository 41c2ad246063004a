// Questioning a suspect who stands next to the detective, and the alibis suspects give.
#pragma once

#include <string>
#include <string_view>

namespace quill {

struct Game;

/// The one-key answer the game's yes/no and S/other questions read: one character, 120 seconds,
/// no echo, asked again while empty; upper-cased ("-1" after a time-out).
std::string ReadAnswerKey(Game& game);

/// A yes/no question's answer: keys are read until a Y or an N (either case); true for Y.
bool ReadYesOrNo(Game& game);

/// The name of the companion suspect `suspect` names; the killer names his false partner.
std::string AlibiPartnerName(const Game& game, int suspect);

/// The name of a room of the legend, "" for a number outside the table.
std::string_view RoomNameOf(const Game& game, int room);

/// Asks whether to question the suspect `currentItem`; Y shows the alibi and costs a move,
/// N leaves the suspect to be offered again.
void QuestionSuspect(Game& game);

}  // namespace quill
