// Waiting for a lock that another process holds. The wait blocks in the kernel, so the lock is
// granted the moment its holder lets go, but a timer breaks it once a second (and any signal
// breaks it at once) so that the process can look at what else it must notice: the caller's
// line, a request to stop, how long it has waited. What to do is up to the program: it installs
// one watcher for every lock wait of the process (the door's looks at its caller, the sysop's
// tool says what it waits for); without one a wait lasts as long as the holder holds.
#pragma once

#include <fcntl.h>

#include <functional>
#include <string>
#include <string_view>

namespace quill {

/// A wait in progress, as the watcher is told of it.
struct LockWait {
  std::string_view lockName;  ///< the file whose lock is awaited, as its user knows it
  std::string_view lockPath;  ///< the path the file was opened by (to read its holder's note)
  int secondsWaited = 0;      ///< whole seconds since the wait began
};

/// Called each time the wait is broken (at least once a second); true to go on waiting, false to
/// give up. It may also end the process (the door ending its call) instead of returning.
using LockWaitWatcher = std::function<bool(const LockWait&)>;

/// Installs the watcher of every lock wait of this process; an empty one waits without limit.
void SetLockWaitWatcher(LockWaitWatcher watcher);

/// Takes `lock` on the open file `fd` (an open-file-description lock), waiting while another
/// holds it. Returns 0, error::kPermissionDenied (70, as a locked file was refused on DOS) when
/// the watcher gave up, or the error number of another failure. The watcher is told the file as
/// `lockName` (its user's name for it) and `lockPath`.
int WaitForLock(int fd, const struct flock& lock, std::string_view lockPath,
                std::string_view lockName);

/// The longest a program waits for a lock before it gives up, in seconds: the environment's
/// QUILLMOOR_LOCK_WAIT (a whole number of seconds, at least 1), 60 when unset or unusable.
int LockWaitLimitSeconds();

/// Who holds a lock, for telling the sysop who kept a program waiting: "held by " and the first
/// line of a lock file (*.lck, which holds nothing but its holder's note, read without the lock),
/// else "the lock file does not say who holds it" (the register and a board's user file are data
/// and never say). `lockPath` is the path the file was opened by.
std::string LockHolderText(std::string_view lockPath);

}  // namespace quill
