// Programs started on a link of their own (see child_program.h).
#include "platform/child_program.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/network.h"

namespace quill {

namespace {

// Everything the child needs, prepared before fork: after it only async-signal-safe calls.
struct ExecPlan {
  // Copies the environment, replacing each given NAME= entry. With TERM=vt100 inherited and {TERM,
  // ansi} given, the old entry is erased and TERM=ansi appended; a name given twice keeps its last
  // value.
  ExecPlan(const std::string& program, const std::vector<std::string>& arguments,
           const std::vector<std::pair<std::string, std::string>>& environment) {
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    for (const auto& [name, value] : environment) {
      std::erase_if(env,
                    [&name](const std::string& entry) { return entry.rfind(name + "=", 0) == 0; });
      env.push_back(name + "=" + value);
    }
    // The pointer arrays are filled only after every string is in place, since they point into env
    // and args.
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    args.push_back(program);
    args.insert(args.end(), arguments.begin(), arguments.end());
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
  }
  // A copy would hold pointers into the source's strings, so copying is refused.
  ExecPlan(const ExecPlan&) = delete;
  ExecPlan& operator=(const ExecPlan&) = delete;

  std::vector<std::string> env;
  std::vector<char*> envp;
  std::vector<std::string> args;
  std::vector<char*> argv;
};

// In the child, once its standard streams are in place: signals back to their defaults (this
// process ignores or catches some the program must see as usual), then the program.
[[noreturn]] void ExecProgram(const ExecPlan& plan, const std::string& workingDirectory) {
  signal(SIGPIPE, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  signal(SIGCHLD, SIG_DFL);
  // 127 tells the waiter that the directory or the program could not be reached; _exit skips this
  // process's exit handlers and buffered output.
  if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(127);
  execve(plan.argv[0], plan.argv.data(), plan.envp.data());
  _exit(127);
}

// The terminal's window size, set before the program starts.
void ResizePseudoTerminal(int master, int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(master, TIOCSWINSZ, &size);
}

}  // namespace

ChildProgram StartOnPseudoTerminal(
    const std::string& program, const std::vector<std::string>& arguments,
    const std::string& workingDirectory,
    const std::vector<std::pair<std::string, std::string>>& environment, int columns, int rows,
    std::string& error) {
  ChildProgram started;
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    error = std::string("no pseudo-terminal: ") + strerror(errno);
    CloseDescriptor(master);
    return started;
  }
  // The slave's name is copied before fork, so the child only has to open it.
  const std::string slaveName = ptsname(master);
  if (columns > 0 && rows > 0) ResizePseudoTerminal(master, columns, rows);
  const ExecPlan plan(program, arguments, environment);

  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("fork: ") + strerror(errno);
    close(master);
    return started;
  }
  if (pid == 0) {
    // setsid leaves the child with no controlling terminal, so the slave opened next can become
    // one through TIOCSCTTY. The new process group also has the child's pid, which SignalProgram
    // relies on.
    setsid();
    const int slave = open(slaveName.c_str(), O_RDWR);
    if (slave < 0) _exit(127);
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    ExecProgram(plan, workingDirectory);
  }
  // Only the child holds the slave side; this process keeps the master.
  SetNonBlocking(master);
  started.pid = pid;
  started.link = master;
  return started;
}

ChildProgram StartOnSocketPair(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& workingDirectory,
                               const std::vector<std::pair<std::string, std::string>>& environment,
                               std::string& error) {
  ChildProgram started;
  int ends[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    error = std::string("no socket pair: ") + strerror(errno);
    return started;
  }
  const ExecPlan plan(program, arguments, environment);

  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("fork: ") + strerror(errno);
    close(ends[0]);
    close(ends[1]);
    return started;
  }
  if (pid == 0) {
    setsid();
    // dup2 clears close-on-exec on the copies; the originals close at exec.
    dup2(ends[1], 0);
    dup2(ends[1], 1);
    dup2(ends[1], 2);
    ExecProgram(plan, workingDirectory);
  }
  // Closing this process's copy leaves the child's streams as the only holders of that end, so
  // reads on the returned link see end of file once they close.
  close(ends[1]);
  SetNonBlocking(ends[0]);
  started.pid = pid;
  started.link = ends[0];
  return started;
}

bool WriteToProgram(int link, std::string& from) {
  while (!from.empty()) {
    const ssize_t written = write(link, from.data(), from.size());
    // EAGAIN and EINTR leave the unwritten rest in `from` for a later call; any other error means
    // the link is gone.
    if (written < 0) return errno == EAGAIN || errno == EINTR;
    from.erase(0, static_cast<size_t>(written));
  }
  return true;
}

std::vector<EndedChild> ReapEndedChildren() {
  std::vector<EndedChild> ended;
  int status = 0;
  pid_t pid;
  // waitpid(-1) collects every ended child of this process, not only those started here. The loop
  // stops at 0 (none ended yet) or -1 (no children), and stopped children are not reported.
  while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
    ended.push_back({pid, WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                     WIFSIGNALED(status) ? WTERMSIG(status) : 0});
  }
  return ended;
}

void SignalProgram(pid_t pid, int signalNumber) {
  // The pid > 0 check keeps the default -1, or a 0, from becoming kill(1, ...) or kill(0, ...),
  // which would reach process 1 or this process's own group.
  if (pid > 0) kill(-pid, signalNumber);
}

}  // namespace quill
