// What the door tells the news (gamedir/news_record.h) as a visit goes on: a case solved, a
// wrong arrest, a murder, a new detective, a new rank, the month's leader changing, a note for
// the next detective; and the detective's own line beside the news (his personal record).
//
// A finished case is told to the news before the register counts it: a door killed between
// the two leaves the case to be played again, and its second telling finds the first (the same
// key) instead of doubling it. The news is the game's side show: a failure to write it goes to
// the error log and the visit goes on.
#pragma once

#include <string>

#include "gamedir/news_detectives.h"
#include "gamedir/news_record.h"

namespace quill {

struct Game;

/// The detective's name as the news keeps it: trailing blanks trimmed.
std::string NewsName(const Game& game);

/// Before the register counts the solve: the solve itself (case of the day, moves, points), the
/// detective's personal record, and a new rank when `pointsBefore` (whole tenths) had another.
void NoteSolve(Game& game, long long casePointsTenths, long long pointsBefore);
/// Before the register counts the murder: the murder, the end of his solves in a row, a rank lost.
void NoteMurder(Game& game, long long pointsBefore);
/// A wrong arrest, with the moves made when it was made.
void NoteWrongArrest(Game& game);
/// A detective just written into the register.
void NoteNewDetective(Game& game);
/// After the register was written: a change of the month's leader (the Hall of Fame's first).
void NoteLeader(Game& game);

/// His note for the next detective (cleaned already), told to the news; it replaces his last.
void LeaveNote(Game& game, const std::string& note);

/// The fewest moves of the day's solves of case `caseOfDay`; 0 when there is none.
int DayFewestMoves(const std::vector<NewsEvent>& events, std::string_view date, int caseOfDay);

/// The detective's own line of the news folder (a fresh one when he has none).
NewsDetective OwnNewsLine(const Game& game);

}  // namespace quill
