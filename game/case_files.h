// The day's cases of a detective: the daily copies of the master files, the start of a case,
// loading it into memory and onto the screen, and saving an unfinished one.
//
// Files (game directory): masters "case"D".mas" and "cord"D".mas" (written by the daily
// program), the detective's copies "case"D"."R and "cord"D"."R (D: last character of the case
// number, R: slot number), the legend "murder"H".leg" (H: house of the day). Text format: values
// separated by line ends or commas, blanks around a value ignored; written one value per line as
// NumberLine gives it (" 7 " + CR LF).
//   case file  50 values: victim, killer, murderRoom, murderWeapon, alibiPartner 0..10,
//              alibiRoom 1..12, selectedSuspect, foundRoom, foundWeapon, then for i = 1..10
//              suspectState i, objectState i
//   map file   1175 values: the 20 states as above, then the cell codes for x = 1..55, y = 1..21
//   legend     1305 values: a 55 × 21 grid (ignored), then 30 × (name, x1, y1, x2, y2)
// A file that is missing or ends early ends the program through the error trap (62), as does a
// value that is no number (13) or outside its range (9); nothing is loaded from a bad case.
#pragma once

#include <string>

namespace quill {

struct Door;
struct Game;

/// "case"D"."R and "cord"D"."R for a case number and a slot.
std::string CaseFileName(int caseNumber, int recordNumber);
std::string MapFileName(int caseNumber, int recordNumber);
/// The masters "case"D".mas" and "cord"D".mas".
std::string MasterCaseFileName(int caseNumber);
std::string MasterMapFileName(int caseNumber);

/// The date text of the visit's day, MM-DD-YYYY.
std::string TodayText(const Game& game);

/// The day's changes of PrepareDay without the case start: on the first visit of a day the
/// record gets its bonus point, case 1 and the start square (in memory) and the detective fresh
/// copies of the day's masters. Returns true on a first visit.
bool OpenDay(Game& game);

/// The first visit of a day: one bonus point, case 1, the start square, fresh copies of the
/// day's cases; a later visit of the same day just continues. Goes on to StartCase.
[[noreturn]] void PrepareDay(Game& game);

/// Starts the record's current case (or ends the visit when the day's cases are played):
/// the house, the panel frame and panel, the case loaded, then RunCase. Never returns.
[[noreturn]] void StartCase(Game& game);

/// Reads the current case, its map and the legend of the house into memory and onto the screen.
void LoadCase(Game& game);

/// Writes the record (date, moves, square) and the detective's two files of the current case.
void SaveCase(Game& game);

/// From now until the case is closed, the session's end from anywhere (a hang-up, a time limit,
/// the inactivity limit, the sysop's F8) saves the case as it stands, as the Q command does: an
/// honest caller who lost his line loses nothing, and dropping the line undoes no penalty.
void KeepCaseAtSessionEnd(Game& game);
/// The case is saved or finished: the session's end leaves it alone.
void CloseCaseAtSessionEnd(Game& game);

}  // namespace quill
