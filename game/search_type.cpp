// The T command and the table of search types.
#include "game/search_type.h"

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "game/game_state.h"
#include "game/message_rows.h"
#include "game/panel.h"
#include "game/questioning.h"
#include "platform/number_text.h"

namespace quill {
namespace {

int ValidType(int searchType) {
  return searchType >= 0 && searchType < kSearchTypes ? searchType : 0;
}

}  // namespace

int StepsPerMove(int searchType) {
  const int steps = 2 * ValidType(searchType);
  return steps < 1 ? 1 : steps;
}

int NextSearchType(int searchType) {
  return (ValidType(searchType) + 1) % kSearchTypes;
}

std::string SearchTypeLabel(int searchType) {
  const int type = ValidType(searchType);
  return "Move: {" + std::to_string(StepsPerMove(type)) + "{ Search: {" +
         std::to_string(SearchRange[type]) + "{";
}

std::string SearchTypeDescription(int searchType) {
  const int type = ValidType(searchType);
  return SearchTypeLabel(type) + ": ^Distance Traveled per move:^ " +
         NumberText(StepsPerMove(type)) + " {Locate object range:{ " +
         NumberText(SearchRange[type]) + ".";
}

void ChooseSearchType(Game& game) {
  Door& door = game.door;
  game.searchType = 0;
  ClearMessageRows(door);
  while (true) {
    Display(door, SearchTypeDescription(game.searchType),
            {.row = kMessageRow, .col = 1, .markup = true});
    Display(door, "Press ^S^ to select your @Type of Search@, }any other key} to continue.",
            {.row = kPromptRow, .col = 1, .markup = true});
    if (ReadAnswerKey(game) == "S") break;
    game.searchType = NextSearchType(game.searchType);
  }
  ShowSearchLine(game);
  ClearMessageRow(door, kMessageRow);
  game.searchRange = SearchRange[game.searchType];
}

}  // namespace quill
