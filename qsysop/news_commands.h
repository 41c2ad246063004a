// The sysop's commands on the news (kept in the folder "news" of the game directory): the notes
// detectives left for the next one, listed and removed, and detectives left out of the news and
// the board's web page, or brought back.
#pragma once

#include <ostream>
#include <string>

#include "gamedir/game_directory.h"

namespace quill::qsysop {

/// "notes": every detective's note, one line each ("NAME: NOTE"). Returns the exit status.
int NotesCommand(const GameDirectory& directory, std::ostream& out, std::ostream& err);
/// "remove-note NAME": the note of NAME (names compared as the register compares them) is gone
/// from the game's news at once. Returns the exit status.
int RemoveNoteCommand(const GameDirectory& directory, const std::string& name, std::ostream& out,
                      std::ostream& err);
/// "hide NAME" (`hidden` true) and "unhide NAME": NAME left out of the news and the web, or
/// brought back. Returns the exit status.
int HideCommand(const GameDirectory& directory, const std::string& name, bool hidden,
                std::ostream& out, std::ostream& err);

}  // namespace quill::qsysop
