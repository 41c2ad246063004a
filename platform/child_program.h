// A program started in a session of its own with its standard streams on a link this process
// holds the other end of: a pseudo-terminal, as a board starts a door (closing the master side
// hangs it up), or one end of a socket pair, as boards hand a door its caller's socket (closing
// the other end is the hang-up).
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace quill {

struct ChildProgram {
  pid_t pid = -1;
  int link = -1;  ///< this side of the link, non-blocking; -1 when the program could not be started
};

/// Starts `program` with `arguments` in `workingDirectory`, the environment of this process plus
/// `environment` (NAME, value pairs), on a new pseudo-terminal of `columns` x `rows` (0: left
/// unset). `error` says why it failed.
ChildProgram StartOnPseudoTerminal(
    const std::string& program, const std::vector<std::string>& arguments,
    const std::string& workingDirectory,
    const std::vector<std::pair<std::string, std::string>>& environment, int columns, int rows,
    std::string& error);

/// Starts `program` as StartOnPseudoTerminal does, its standard streams on one end of a new
/// stream socket pair; the other end is the returned link.
ChildProgram StartOnSocketPair(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& workingDirectory,
                               const std::vector<std::pair<std::string, std::string>>& environment,
                               std::string& error);

/// A child that ended: its process id and whether it exited normally with status 0.
struct EndedChild {
  pid_t pid = -1;
  int status = -1;  ///< the exit status, or -1 for a signal
  int signal = 0;   ///< the signal that ended it, 0 when it exited
};

/// Writes as much of `from` as the program's link takes now and removes it from `from`; false
/// when the link is gone.
bool WriteToProgram(int link, std::string& from);

/// The children that have ended since the last call, without waiting.
std::vector<EndedChild> ReapEndedChildren();

/// Sends `signal` to a child's whole process group.
void SignalProgram(pid_t pid, int signal);

}  // namespace quill
