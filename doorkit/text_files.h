// Prepared screens from files: plain text paged 21 lines at a time, ANSI-animation text sent in
// one piece, and ANSI pictures copied byte for byte so their own sequences draw them.
#pragma once

#include <string>
#include <string_view>

namespace quill {

struct Door;

/// True when the file (at most the first 79 characters of the name, found whatever its case, in
/// the door's game directory) exists and can be read; an empty name gives false.
bool FileExists(const Door& door, const std::string& fileName);

/// True when a line holds ESC followed by "[A", "[B", "[C", "[D" or "[S" in any letter case.
bool IsAnsiAnimationLine(std::string_view line);

/// The files are named as in the game directory (an absolute name stays as it is); messages
/// and the error log name them so.

/// Shows a text file: `mode` 1 clears the screen first; plain text pauses every 21 lines with
/// the continue-or-exit prompt; `pauseAfter` 1 ends with PressEnter. A missing file gives
/// "File not found!".
void ShowTextFile(Door& door, const std::string& fileName, int pauseAfter, int mode);

/// Shows text already in memory exactly as ShowTextFile shows a file's contents.
void ShowText(Door& door, const std::string& text, int pauseAfter, int mode);

/// Sends an ANSI picture unchanged to both screens, in pieces of 256 bytes, up to a DOS
/// end-of-file mark (code 26) or the end of the file. `interruptible` 1 lets the caller ("Q",
/// "X" or a blank) or any local key stop it.
void ShowAnsiFile(Door& door, const std::string& fileName, int afterMode, int interruptible);

}  // namespace quill
