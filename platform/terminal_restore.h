// Leaves the sysop's terminal usable when the door dies of a fatal signal (a crash, an abort):
// the terminal's own "leave full-screen mode" strings and the line settings saved before curses
// took over are written back from the signal handler, then the signal is raised again so the
// process still dies of it (core file, exit status).
#pragma once

#include <string>

namespace quill {

/// Saves standard input's line settings; call before curses changes them.
void SaveTerminalSettings();

/// Remembers the bytes that undo full-screen mode (from terminfo: rmcup, rmkx, sgr0, cnorm) and
/// installs the handlers for SIGSEGV, SIGABRT, SIGBUS and SIGFPE.
void ArmTerminalRestore(const std::string& resetBytes);

/// The terminal has been restored the ordinary way; a later fatal signal leaves it alone.
void DisarmTerminalRestore();

}  // namespace quill
