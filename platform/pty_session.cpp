#include "platform/pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace quill {

PtySession::~PtySession() {
  if (processId_ > 0 && !ended_) HangUp(0);
  if (master_ >= 0) ::close(master_);
}

std::string PtySession::Start(const std::vector<std::string>& arguments, int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return std::string("no pseudo-terminal: ") + std::strerror(errno);
  if (child == 0) {
    ::execvp(argv[0], argv.data());
    // The terminal is the check's caller: the reason reaches it as the program's output.
    const std::string why = "cannot start " + arguments[0] + ": " + std::strerror(errno) + "\r\n";
    (void)!::write(STDERR_FILENO, why.data(), why.size());
    ::_exit(127);
  }
  master_ = master;
  processId_ = child;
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
  return n < 0 && errno == EINTR;
}

void PtySession::Write(std::string_view bytes) {
  for (size_t done = 0; master_ >= 0 && done < bytes.size();) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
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
