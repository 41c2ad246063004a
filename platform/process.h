// Starting the door's child programs (the daily maintenance program, the Hall of Fame builder,
// the sysop's shell): started directly, never through a shell, and waited for.
#pragma once

#include <string>
#include <vector>

namespace quill {

/// Result of running a child program.
struct ProgramResult {
  bool started = false;  ///< false when the program could not be found or started
  int exitStatus = -1;   ///< the exit status, or -1 when it ended by a signal
};

/// Runs `program` with `arguments` in `workingDirectory` ("" = the current one) and waits for it.
/// Standard input, output and error are inherited unless `quiet` is set, in which case they are
/// connected to /dev/null (so a child never writes to a caller on standard output).
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory, bool quiet);

/// This process's id.
long CurrentProcessId();

/// Whether process `id` is alive: asked with signal 0, only "no such process" (ESRCH) counts as
/// gone; a process of another user (EPERM) is alive as far as anyone can tell.
enum class ProcessState { Alive, Gone };
ProcessState ProcessStateOf(long id);

/// Whether `path` names a file this process may run.
bool IsExecutable(const std::string& path);

/// Where an installation keeps the door's helpers, relative to the folder of the door's program
/// (/usr/games/../lib/quillmoor).
inline constexpr char kInstalledHelperDirectory[] = "../lib/quillmoor";

/// Finds a companion program: first in `gameDirectory` (a sysop may drop in a replacement),
/// then beside the running executable, then in the installation's helper folder. Returns ""
/// when none holds an executable file.
std::string FindCompanionProgram(const std::string& name, const std::string& gameDirectory);

}  // namespace quill
