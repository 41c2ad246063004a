// A program on a pseudo-terminal of its own, as a board starts a door: the program's standard
// streams are the terminal, which is its controlling terminal in a session of its own, so that
// closing the master side hangs it up (the door then saves and ends).
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace quill {

struct PtyProgram {
  pid_t pid = -1;
  int master = -1;  ///< non-blocking; -1 when the program could not be started
};

/// Starts `program` with `arguments` in `workingDirectory`, the environment of this process plus
/// `environment` (NAME, value pairs), on a new pseudo-terminal of `columns` x `rows` (0: left
/// unset). `error` says why it failed.
PtyProgram StartOnPseudoTerminal(
    const std::string& program, const std::vector<std::string>& arguments,
    const std::string& workingDirectory,
    const std::vector<std::pair<std::string, std::string>>& environment, int columns, int rows,
    std::string& error);

/// Sets the terminal's window size (TIOCSWINSZ); the kernel tells the program with SIGWINCH.
void ResizePseudoTerminal(int master, int columns, int rows);

/// The window size a terminal has now (TIOCGWINSZ): columns, rows; 0, 0 when unknown.
std::pair<int, int> TerminalSize(int fd);

/// A child that ended: its process id and whether it exited normally with status 0.
struct EndedChild {
  pid_t pid = -1;
  int status = -1;  ///< the exit status, or -1 for a signal
};

/// Writes as much of `from` as the program's terminal (its master side) takes now and removes it
/// from `from`; false when the terminal is gone.
bool WriteToProgram(int master, std::string& from);

/// The children that have ended since the last call, without waiting.
std::vector<EndedChild> ReapEndedChildren();

/// Sends `signal` to a child's whole process group.
void SignalProgram(pid_t pid, int signal);

}  // namespace quill
