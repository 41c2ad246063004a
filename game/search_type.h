// Search types: how many squares one move command covers against how far around the detective
// suspects, objects and the murder location are noticed; and the T command that picks one.
#pragma once

#include <string>

namespace quill {

struct Game;

inline constexpr int kSearchTypes = 5;

/// The label of a search type 0..4 with its colour markup ("Move: {1{ Search: {7{").
std::string SearchTypeLabel(int searchType);

/// Squares one move command covers: twice the type, at least one.
int StepsPerMove(int searchType);

/// The type after `searchType` in the T command's cycle (4 wraps to 0).
int NextSearchType(int searchType);

/// The message-line description of a type: label, distance and locate range.
std::string SearchTypeDescription(int searchType);

/// The T command: offers the types in turn from type 0 until the caller presses S.
void ChooseSearchType(Game& game);

}  // namespace quill
