// Questioning: the question, the alibi shown on the message line and its cost of one move.
#include "game/questioning.h"

#include <algorithm>
#include <cctype>

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/input.h"
#include "game/game_state.h"
#include "game/message_rows.h"
#include "platform/text.h"

namespace quill {
namespace {

// Suspects are numbered 1..10, and any other number, 0 included, gives an empty name instead of
// reading outside the table.
std::string_view SuspectNameOf(int suspect) {
  if (suspect < 1 || suspect > 10) return "";
  return SuspectName[suspect];
}

}  // namespace

std::string ReadAnswerKey(Game& game) {
  Door& door = game.door;
  std::string key;
  while (key.empty()) key = GetInput(door, KeyOnMessageRow());
  return UpperCase(key);
}

bool ReadYesOrNo(Game& game) {
  // Keys other than Y and N, the time-out answer among them, are ignored and the question stands.
  for (;;) {
    const std::string key = ReadAnswerKey(game);
    if (key == "Y") return true;
    if (key == "N") return false;
  }
}

std::string AlibiPartnerName(const Game& game, int suspect) {
  const auto& partner = game.caseData.alibiPartner;
  if (suspect < 0 || suspect > 10) return "";
  // A zero or negative entry for the suspect falls back to entry 0: with partner[4] at 0, suspect
  // 4 names the suspect held in partner[0].
  const int named = partner[suspect] > 0 ? partner[suspect] : partner[0];
  return std::string(SuspectNameOf(named));
}

std::string_view RoomNameOf(const Game& game, int room) {
  if (room < 0 || static_cast<size_t>(room) >= game.roomName.size()) return "";
  return game.roomName[room];
}

void QuestionSuspect(Game& game) {
  Door& door = game.door;
  CaseData& data = game.caseData;
  const int suspect = game.currentItem;
  // Odd numbers get him and even numbers her, so suspect 3 reads "him?" and suspect 4 "her?".
  const std::string pronoun = suspect % 2 == 1 ? "him?" : "her?";
  Display(door, "Do you question {" + pronoun + "{ (^Y/N^)",
          {.row = kPromptRow, .col = 1, .markup = true});
  if (!ReadYesOrNo(game)) {
    data.suspectState[suspect] = SuspectState::Seen;
    // Declining leaves the suspect at Seen and records who was declined beside the detective.
    game.declinedBeside = suspect;
  } else {
    ClearMessageRow(door, kMessageRow);
    const int room = suspect >= 1 && suspect <= 10 ? data.alibiRoom[suspect] : 0;
    Display(door,
            "@" + std::string(SuspectNameOf(suspect)) + " @says: I was with ^" +
                AlibiPartnerName(game, suspect) + "^ in the @" +
                std::string(RoomNameOf(game, room)) + "@.",
            {.row = kMessageRow, .col = 1, .markup = true});
    // The answer and its move are kept before the pause, as a hang-up there keeps the case.
    data.suspectState[suspect] = SuspectState::SpokenTo;
    ++game.movesMade;
    PressEnter(door);
  }
  // Both answers end with the message row blank again.
  ClearMessageRow(door, kMessageRow);
}

}  // namespace quill
