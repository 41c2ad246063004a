// The T command and the table of search types.
#include "game/search_type.h"

#include <array>

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "game/game_state.h"
#include "game/message_rows.h"
#include "game/panel.h"
#include "game/questioning.h"
#include "platform/number_text.h"

namespace quill {
namespace {

// Sizes the range table and is the modulus of the cycle, so the enum's numbers must stay 0 to 4.
constexpr int kSearchTypes = 5;

/// The locate range of each search type, in the cycle's order.
constexpr std::array<int, kSearchTypes> SearchRange = {7, 5, 3, 2, 1};

int Number(SearchType type) {
  return static_cast<int>(type);
}

}  // namespace

int StepsPerMove(SearchType type) {
  // Type 0 gives 0 and is raised to 1; the others double: Move2Search5 (1) gives 2, Move8Search1
  // (4) gives 8.
  const int steps = 2 * Number(type);
  return steps < 1 ? 1 : steps;
}

int SearchRangeOf(SearchType type) {
  return SearchRange[Number(type)];
}

SearchType NextSearchType(SearchType type) {
  // Move8Search1 is 4, and (4 + 1) % 5 = 0 wraps it back to Move1Search7.
  return static_cast<SearchType>((Number(type) + 1) % kSearchTypes);
}

std::string SearchTypeLabel(SearchType type) {
  return "Move: {" + std::to_string(StepsPerMove(type)) + "{ Search: {" +
         std::to_string(SearchRangeOf(type)) + "{";
}

std::string SearchTypeDescription(SearchType type) {
  return SearchTypeLabel(type) + ": ^Distance Traveled per move:^ " +
         NumberText(StepsPerMove(type)) + " {Locate object range:{ " +
         NumberText(SearchRangeOf(type)) + ".";
}

void ChooseSearchType(Game& game) {
  Door& door = game.door;
  // Each T command starts the offer again from the first type, not from the one in use.
  game.searchType = SearchType::Move1Search7;
  ClearMessageRows(door);
  while (true) {
    Display(door, SearchTypeDescription(game.searchType),
            {.row = kMessageRow, .col = 1, .markup = true});
    Display(door, "Press ^S^ to select your @Type of Search@, }any other key} to continue.",
            {.row = kPromptRow, .col = 1, .markup = true});
    // Any key but S shows the next type, so a caller can go through all five and round again.
    if (ReadAnswerKey(game) == "S") break;
    game.searchType = NextSearchType(game.searchType);
  }
  ShowSearchLine(game);
  ClearMessageRow(door, kMessageRow);
  // The range is set only after the choice, so the moves that follow search with the chosen type's
  // range.
  game.searchRange = SearchRangeOf(game.searchType);
}

}  // namespace quill
