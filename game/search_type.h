// Search types: how many squares one move command covers against how far around the detective
// suspects, objects and the murder location are noticed; and the T command that picks one.
#pragma once

#include <string>

namespace quill {

struct Game;

/// The five search types, named after the label the panel shows ("Move: 1 Search: 7"). The
/// number is the type's place in the T command's cycle; every case starts with the first.
enum class SearchType {
  Move1Search7 = 0,
  Move2Search5 = 1,
  Move4Search3 = 2,
  Move6Search2 = 3,
  Move8Search1 = 4,
};

/// The label of a search type with its colour markup ("Move: {1{ Search: {7{").
std::string SearchTypeLabel(SearchType type);

/// Squares one move command covers: twice the type's number, at least one.
int StepsPerMove(SearchType type);

/// How far around the detective a type notices suspects, objects and the murder location.
int SearchRangeOf(SearchType type);

/// The type after `type` in the T command's cycle (the last wraps to the first).
SearchType NextSearchType(SearchType type);

/// The message-line description of a type: label, distance and locate range.
std::string SearchTypeDescription(SearchType type);

/// The T command: offers the types in turn from the first until the caller presses S.
void ChooseSearchType(Game& game);

}  // namespace quill
