// A program on a pseudo-terminal of its own (see pty_program.h).
#include "platform/pty_program.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/network.h"

namespace quill {

PtyProgram StartOnPseudoTerminal(
    const std::string& program, const std::vector<std::string>& arguments,
    const std::string& workingDirectory,
    const std::vector<std::pair<std::string, std::string>>& environment, int columns, int rows,
    std::string& error) {
  PtyProgram started;
  // O_NOCTTY keeps this process from taking the terminal as its own, and O_CLOEXEC keeps other
  // children from inheriting the master.
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    error = std::string("no pseudo-terminal: ") + strerror(errno);
    CloseDescriptor(master);
    return started;
  }
  const std::string slaveName = ptsname(master);
  // The size is set before the program starts, so its first look at the terminal already sees it.
  if (columns > 0 && rows > 0) ResizePseudoTerminal(master, columns, rows);

  // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  for (const auto& [name, value] : environment) {
    // Each given pair replaces any inherited "NAME=" entry, so TERM=xterm with {"TERM","ansi"}
    // leaves only TERM=ansi; a later pair for the same name wins.
    std::erase_if(env,
                  [&name](const std::string& entry) { return entry.rfind(name + "=", 0) == 0; });
    env.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  // The pointers point into `env` and `args`, which must not change from here until execve.
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("fork: ") + strerror(errno);
    close(master);
    return started;
  }
  if (pid == 0) {
    // A new session has no controlling terminal, so TIOCSCTTY can make the slave this one's; the
    // door is then hung up when the master closes.
    setsid();
    const int slave = open(slaveName.c_str(), O_RDWR);
    // Exit status 127 is the only sign of a failure after fork; the parent learns it only when it
    // reaps the child.
    if (slave < 0) _exit(127);
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    // The server ignores or catches signals the door must see as usual.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    // SIGCHLD is reset so the door can wait for its own children.
    signal(SIGCHLD, SIG_DFL);
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(127);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  SetNonBlocking(master);
  started.pid = pid;
  started.master = master;
  return started;
}

void ResizePseudoTerminal(int master, int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(master, TIOCSWINSZ, &size);
}

std::pair<int, int> TerminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return {0, 0};
  return {size.ws_col, size.ws_row};
}

bool WriteToProgram(int master, std::string& from) {
  while (!from.empty()) {
    const ssize_t written = write(master, from.data(), from.size());
    // On EAGAIN or EINTR the unwritten rest stays in `from` for a later call; any other error
    // means the terminal is gone.
    if (written < 0) return errno == EAGAIN || errno == EINTR;
    from.erase(0, static_cast<size_t>(written));
  }
  return true;
}

std::vector<EndedChild> ReapEndedChildren() {
  std::vector<EndedChild> ended;
  int status = 0;
  pid_t pid;
  // waitpid(-1) collects any ended child of this process, not only programs on a pseudo-terminal;
  // the loop stops at 0 (none ended yet) or -1 (no children).
  while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
    ended.push_back({pid, WIFEXITED(status) ? WEXITSTATUS(status) : -1});
  }
  return ended;
}

void SignalProgram(pid_t pid, int signalNumber) {
  // After setsid the child's pid is its group id, so the negative pid reaches the door and every
  // process it started in that group.
  if (pid > 0) kill(-pid, signalNumber);
}

}  // namespace quill
