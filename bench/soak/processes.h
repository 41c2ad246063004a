// The soak's files and processes: the programs it starts on pseudo-terminals and sockets, their
// processor time, and the game directory's files it writes and reads.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quill::bench::soak {

namespace fs = std::filesystem;

/// The folder of this program, where the build puts the programs it starts.
fs::path ProgramDirectory();

void WriteFile(const fs::path& path, const std::string& text);
bool ReadFile(const fs::path& path, std::string& text);

/// Processor time of a live process in seconds (the scheduler's nanosecond count).
double CpuSeconds(pid_t pid);
/// Processor time of an ended process, user and system together, in seconds.
double RusageSeconds(const rusage& usage);

/// Starts `arguments` in `directory` in a session of its own with `terminal` (a pseudo-terminal's
/// slave, or "" for /dev/null) as its standard streams, raw when `raw`; `keep` stays open besides
/// them.
pid_t Start(const std::vector<std::string>& arguments, const fs::path& directory,
            const std::string& terminal, int keep, bool raw);

/// A new pseudo-terminal: the master (non-blocking) and the slave's name.
bool OpenTerminal(int& master, std::string& slave);

/// Runs a program to its end; its exit status, -1 when it did not exit.
int RunAndWait(const std::vector<std::string>& arguments, const fs::path& directory);

/// The date `daysBack` days before the day the programs play on (checked in main).
std::string PlayDateText(int daysBack);

}  // namespace quill::bench::soak
