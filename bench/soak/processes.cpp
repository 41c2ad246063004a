/*
 * Launches and times the soak's child programs. Start forks a child into a session of its own,
 * points its three standard streams at a pseudo-terminal slave or /dev/null, sets the environment
 * and execs it. OpenTerminal makes the master and slave pair that the caller reads from.
 * CpuSeconds reads a live process's time from /proc, and RusageSeconds sums the time of a process
 * that has ended. PlayDateText moves the replay date in the environment back by whole days.
 */
#include "bench/soak/processes.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/replay_clock.h"

namespace quill::bench::soak {

fs::path ProgramDirectory() {
  return fs::read_symlink("/proc/self/exe").parent_path();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool ReadFile(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long nanoseconds = 0;
  // The first field of schedstat is time on a processor in nanoseconds, so 2500000000 gives 2.5; a
  // process that has gone gives 0.
  if (in >> nanoseconds) return static_cast<double>(nanoseconds) / 1e9;
  return 0;
}

double RusageSeconds(const rusage& usage) {
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
         usage.ru_stime.tv_usec / 1e6;
}

pid_t Start(const std::vector<std::string>& arguments, const fs::path& directory,
            const std::string& terminal, int keep, bool raw) {
  const pid_t pid = ::fork();
  // The parent gets the child's pid, or -1 when fork fails, and returns; everything below runs
  // only in the child.
  if (pid != 0) return pid;
  ::setsid();
  // setsid makes the child lead its own process group, so a signal to -pid reaches everything it
  // starts; status 127 marks a failed chdir, open or exec.
  if (::chdir(directory.c_str()) != 0) ::_exit(127);
  const int in = ::open(terminal.empty() ? "/dev/null" : terminal.c_str(), O_RDWR);
  if (in < 0) ::_exit(127);
  if (raw) {
    termios mode{};
    ::tcgetattr(in, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(in, TCSANOW, &mode);
  }
  // Descriptors 3 to 1023 are closed except keep, which carries a telnet node's socket end into
  // the door.
  for (int fd = 0; fd < 3; ++fd) ::dup2(in, fd);
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keep) ::close(fd);
  if (!terminal.empty()) ::setenv("DOOR_LINK", "stdio", 1);
  // The soak's byte figures are the door's own bytes: the exact line.
  ::setenv("DOOR_WIRE", "exact", 1);
  ::unsetenv("QUILLMOOR_SEED");
  // execv wants mutable char pointers ending in nullptr, so the strings are copied; it does not
  // search PATH, so argv[0] must be a path.
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

bool OpenTerminal(int& master, std::string& slave) {
  master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
  slave = ::ptsname(master);
  return true;
}

int RunAndWait(const std::vector<std::string>& arguments, const fs::path& directory) {
  const pid_t pid = Start(arguments, directory, "", -1, false);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PlayDateText(int daysBack) {
  const auto day = quill::ParseReplayDate(std::getenv(quill::kReplayDateVariable));
  return quill::DateText(quill::AddSeconds(*day, -86400LL * daysBack));
}

}  // namespace quill::bench::soak
