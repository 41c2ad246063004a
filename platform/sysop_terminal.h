// Opening the sysop's terminal: the ncurses mirror of the console model and the local keyboard.
#pragma once

#include <memory>
#include <string>

#include "platform/local_terminal.h"

namespace quill {

/// The sysop's terminal on standard input and output, or null when they are not a terminal (or
/// are the caller's link). The terminal is restored when the object is destroyed.
std::unique_ptr<LocalTerminal> OpenSysopTerminal();

/// The same mirror for a program that shows another process's console (qsysop watch): null when
/// standard input and output are not a terminal.
std::unique_ptr<LocalTerminal> OpenMirrorTerminal();

}  // namespace quill

namespace quill {

/// Writes a last message (code page 437, lines ended by "\n") on the sysop's terminal after it
/// has been restored (the terminal object is gone), so that it stays visible in the shell the
/// door returns to.
void PrintAfterTerminal(const std::string& text);

/// Writes `text` (ASCII) on standard error, for a word the sysop must see when the error log
/// itself could not be written. Only for sessions whose caller is not on the standard streams.
void PrintToStandardError(const std::string& text);

}  // namespace quill
