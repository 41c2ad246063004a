// Selecting the main suspect, arresting him, the penalty for an early or wrong arrest, the
// score of a solved case, and the closing steps every finished case goes through.
// Points are whole tenths throughout (integer arithmetic): a solved case is worth
// 50 - moves/5 points, that is 500 - 2 × moves tenths.
#pragma once

#include <string_view>

namespace quill {

struct Game;

/// The points of a case solved in `movesMade` moves, in tenths (negative after 250 moves).
long long CasePointsTenths(int movesMade);
/// The text beside a solve's congratulations: the caller's moves and the day's fewest for the case.
std::string DayFewestMovesText(int moves, int fewest);

/// The title a solved case earns, by its points in tenths.
std::string_view PerformanceTitle(long long casePointsTenths);

/// The penalty moves of a failed arrest, by the detective's career points in tenths.
int PenaltyMoves(long long pointsTenths);

/// Adds (or, negative, takes) points given in tenths to the detective's record; the panel shows
/// the new total at once.
void AddPoints(Game& game, long long tenths);

/// The S command: offers every suspect but the victim until the caller presses S.
void SelectSuspect(Game& game);

/// The A command: arrests the main suspect when the location, the weapon and the right suspect
/// are all there; otherwise the first missing condition is named and penalized.
void Arrest(Game& game);

/// Shows the reason of a failed arrest and adds the penalty moves.
void Penalize(Game& game, std::string_view reason);

/// Closes a finished case (solved, or the detective murdered): the record written with the next
/// case and the start square. The caller reads the case's result after this, so a hang-up during
/// its pause loses nothing.
void RecordFinishedCase(Game& game);

/// After a finished case: the day's limit tested and another case offered. Returns with caseOver
/// set when the caller wants another; otherwise ends in EndGame.
void OfferAnotherCase(Game& game);

}  // namespace quill
