#include "platform/lock_wait.h"

#include <signal.h>
#include <sys/time.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/environment.h"
#include "platform/files.h"

namespace quill {
namespace {

constexpr int kDefaultLimitSeconds = 60;
constexpr std::size_t kMostNoteBytes = 200;

LockWaitWatcher& Watcher() {
  static LockWaitWatcher watcher;
  return watcher;
}

void BreakWait(int) {}

std::int64_t MonotonicMillis() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// While alive, SIGALRM arrives once a second and interrupts the blocking lock call (its handler
// does nothing and is installed without SA_RESTART). The timer and handler before it come back
// when it ends, so a wait inside a wait (the door ending its call from the watcher) is fine.
class SecondTicks {
 public:
  SecondTicks() {
    struct sigaction action {};
    action.sa_handler = BreakWait;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(SIGALRM, &action, &savedAction_);
    itimerval ticks{};
    ticks.it_interval.tv_sec = 1;
    ticks.it_value.tv_sec = 1;
    ::setitimer(ITIMER_REAL, &ticks, &savedTimer_);
  }
  ~SecondTicks() {
    ::setitimer(ITIMER_REAL, &savedTimer_, nullptr);
    ::sigaction(SIGALRM, &savedAction_, nullptr);
  }
  SecondTicks(const SecondTicks&) = delete;
  SecondTicks& operator=(const SecondTicks&) = delete;

 private:
  struct sigaction savedAction_ {};
  itimerval savedTimer_{};
};

}  // namespace

void SetLockWaitWatcher(LockWaitWatcher watcher) {
  Watcher() = std::move(watcher);
}

int WaitForLock(int fd, const struct flock& lock, std::string_view lockPath,
                std::string_view lockName) {
  struct flock request = lock;
  // Most locks are free: taken at once, with no timer to set.
  if (::fcntl(fd, F_OFD_SETLK, &request) == 0) return 0;
  if (errno != EAGAIN && errno != EACCES && errno != EINTR) return ErrorNumberFromErrno(errno);
  const LockWaitWatcher watcher = Watcher();
  if (!watcher) {
    for (;;) {
      request = lock;
      if (::fcntl(fd, F_OFD_SETLKW, &request) == 0) return 0;
      if (errno != EINTR) return ErrorNumberFromErrno(errno);
    }
  }
  const std::int64_t began = MonotonicMillis();
  SecondTicks ticks;
  for (;;) {
    request = lock;
    if (::fcntl(fd, F_OFD_SETLKW, &request) == 0) return 0;
    if (errno != EINTR) return ErrorNumberFromErrno(errno);
    const LockWait wait{lockName, lockPath, static_cast<int>((MonotonicMillis() - began) / 1000)};
    if (!watcher(wait)) return error::kPermissionDenied;
  }
}

int LockWaitLimitSeconds() {
  const std::string text = GetEnvironment("QUILLMOOR_LOCK_WAIT").value_or("");
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
    return kDefaultLimitSeconds;
  const int seconds = std::atoi(text.c_str());
  return seconds >= 1 ? seconds : kDefaultLimitSeconds;
}

std::string LockHolderText(std::string_view lockPath) {
  const bool lockFile = lockPath.size() > 4 && lockPath.substr(lockPath.size() - 4) == ".lck";
  std::string contents;
  if (lockFile && ReadWholeFile(lockPath, contents) == 0) {
    std::string note = contents.substr(0, contents.find_first_of("\r\n"));
    if (note.size() > kMostNoteBytes) note.resize(kMostNoteBytes);
    for (char& c : note)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    if (!note.empty()) return "held by " + note;
  }
  return "the lock file does not say who holds it";
}

}  // namespace quill
