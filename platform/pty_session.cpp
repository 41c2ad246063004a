// A program on a pseudo-terminal, driven as a caller's line (see pty_session.h). The program is
// started as the door server starts its doors (pty_program.h).
#include "platform/pty_session.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/child_program.h"
#include "platform/environment.h"

namespace quill {
namespace {

// Where a program named without a folder is found: the first executable of that name in PATH's
// folders, as a shell finds it. A name with a folder is taken as it is.
std::string ProgramPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const std::string folders = GetEnvironment("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end == start ? "." : folders.substr(start, end - start);
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

}  // namespace

PtySession::~PtySession() {
  if (processId_ > 0 && !ended_) HangUp(0);
  if (master_ >= 0) ::close(master_);
}

std::string PtySession::Start(const std::vector<std::string>& arguments, int columns, int rows) {
  const std::string program = ProgramPath(arguments[0]);
  if (program.empty()) return "cannot start " + arguments[0] + ": not found, or not executable";
  std::string error;
  const ChildProgram started =
      StartOnPseudoTerminal(program, {arguments.begin() + 1, arguments.end()}, "", {}, columns,
                            rows, error);
  if (started.link < 0) return error;
  master_ = started.link;
  processId_ = started.pid;
  return "";
}

bool PtySession::Read(std::string& bytes, int milliseconds) {
  if (master_ < 0) return false;
  pollfd watched{master_, POLLIN, 0};
  const int ready = ::poll(&watched, 1, milliseconds);
  if (ready <= 0) return !(ready < 0 && errno != EINTR);
  char buffer[4096];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n > 0) {
    bytes.append(buffer, static_cast<size_t>(n));
    return true;
  }
  // EIO: every descriptor of the terminal's other side is closed.
  return n < 0 && (errno == EINTR || errno == EAGAIN);
}

void PtySession::Write(std::string_view bytes) {
  for (size_t done = 0; master_ >= 0 && done < bytes.size();) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The terminal's buffer is full (the master does not block): wait for the program to read.
      pollfd watched{master_, POLLOUT, 0};
      if (::poll(&watched, 1, 1000) <= 0) return;
      continue;
    }
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

bool PtySession::Running() {
  if (ended_ || processId_ <= 0) return false;
  int status = 0;
  if (::waitpid(static_cast<pid_t>(processId_), &status, WNOHANG) != processId_) return true;
  ended_ = true;
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return false;
}

int PtySession::HangUp(int seconds) {
  if (master_ >= 0) {
    ::close(master_);
    master_ = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (Running()) {
    ::kill(static_cast<pid_t>(processId_), SIGKILL);
    int status = 0;
    ::waitpid(static_cast<pid_t>(processId_), &status, 0);
    ended_ = true;
    exitStatus_ = -1;
  }
  return exitStatus_;
}

}  // namespace quill
