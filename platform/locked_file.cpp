/*
 * Holds one descriptor with an open-file-description lock on the whole file. Open resolves the
 * name, opens the file and waits for the lock through WaitForLock. Reads and writes work at
 * explicit offsets with pread and pwrite, retrying on EINTR. Release either closes at once or,
 * when a write asked to be flushed after the release, unlocks first and syncs before closing.
 * Moving hands over the descriptor and the pending flush and leaves the source closed.
 */
#include "platform/locked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/lock_wait.h"

namespace quill {

LockedFile::~LockedFile() { Close(); }

LockedFile::LockedFile(LockedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), flushPending_(std::exchange(other.flushPending_, false)) {}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    flushPending_ = std::exchange(other.flushPending_, false);
  }
  return *this;
}

int LockedFile::Open(std::string_view name, LockMode mode, bool create,
                     std::string_view shownName) {
  Close();
  const std::string path = ResolvePath(name);
  int flags = (mode == LockMode::Exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC;
  if (create) flags |= O_CREAT;
  // A file written in place is opened only as itself: a link there would have its target
  // written.
  if (mode == LockMode::Exclusive || create) flags |= O_NOFOLLOW;
  // Mode 0644 applies only when O_CREAT makes a new file.
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return ErrorNumberFromErrno(errno);
  struct flock lock{};
  lock.l_type = mode == LockMode::Exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file, however long it grows
  // Owned before the wait: a watcher that ends the process instead of returning closes it too.
  fd_ = fd;
  if (const int result = WaitForLock(fd, lock, name, shownName.empty() ? name : shownName);
      result != 0) {
    // Drops the descriptor, so after a failed wait IsOpen is false.
    Close();
    return result;
  }
  return 0;
}

int LockedFile::ReadAt(off_t offset, size_t length, std::string& bytes) const {
  bytes.assign(length, '\0');
  size_t done = 0;
  while (done < length) {
    // A short read is continued where it stopped, the offset moving on by the bytes already done.
    const ssize_t n = ::pread(fd_, bytes.data() + done, length - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorNumberFromErrno(errno);
    }
    if (n == 0) {
      // The bytes read before the end are kept, so the caller can see how far the file reached.
      bytes.resize(done);
      return error::kInputPastEnd;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

int LockedFile::WriteAt(off_t offset, std::string_view bytes, Flush flush) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorNumberFromErrno(errno);
    }
    done += static_cast<size_t>(n);
  }
  if (flush == Flush::Never) return 0;
  if (flush == Flush::AfterRelease) {
    // Only marks the flush; Release does it after unlocking, and later writes with Flush::Never
    // ride along with it.
    flushPending_ = true;
    return 0;
  }
  if (::fdatasync(fd_) != 0) return ErrorNumberFromErrno(errno);
  return 0;
}

int LockedFile::Size(off_t& size) const {
  struct stat st{};
  if (::fstat(fd_, &st) != 0) return ErrorNumberFromErrno(errno);
  size = st.st_size;
  return 0;
}

int LockedFile::Truncate(off_t size) {
  while (::ftruncate(fd_, size) != 0) {
    if (errno != EINTR) return ErrorNumberFromErrno(errno);
  }
  return 0;
}

int LockedFile::NoteHolder(std::string_view who) {
  const std::string note = std::string(who) + ", process " + std::to_string(::getpid()) + "\r\n";
  // Written at offset 0 and then cut to the note's length, so a longer old note leaves no tail: a
  // 30-byte note over a 50-byte one leaves 30 bytes.
  if (const int error = WriteAt(0, note, Flush::Never); error != 0) return error;
  return Truncate(static_cast<off_t>(note.size()));
}

int LockedFile::Release() {
  if (fd_ < 0) return 0;
  int result = 0;
  // Unlocking before fdatasync lets other nodes take the lock while the disk catches up; the
  // unlock's own result is not checked.
  if (flushPending_) {
    struct flock unlock{};
    unlock.l_type = F_UNLCK;
    unlock.l_whence = SEEK_SET;
    ::fcntl(fd_, F_OFD_SETLK, &unlock);
    if (::fdatasync(fd_) != 0) result = ErrorNumberFromErrno(errno);
    flushPending_ = false;
  }
  ::close(fd_);  // closing the description releases its lock
  fd_ = -1;
  return result;
}

}  // namespace quill
