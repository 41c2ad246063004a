// The game's entry: its identity, the door session and the road of one visit.
#pragma once

#include <string>
#include <vector>

namespace quill {

struct Door;

/// Reads the opening screen of this start from "open.fil" and moves the file on to the other
/// screen (1 -> open1.ans, file 2; 2 -> open2.ans, file 1; above 2 -> open1.ans, file 1).
/// Returns the screen's file name; a missing or unreadable "open.fil" ends through the error trap.
std::string TakeOpeningScreen(Door& door);

/// The cases per day: the fourth of the game's lines of the configuration file (1 to 8, anything
/// else ends through the error trap naming the file and line); a local session without that file
/// takes QUILLMOOR_CASES, read the same way, and 3 when it is unset or not 1 to 8.
int ReadCasesPerDay(Door& door);

/// Runs one visit from the command line to the end of the session. Never returns normally.
[[noreturn]] void StartGame(Door& door, const std::vector<std::string>& arguments);

}  // namespace quill
