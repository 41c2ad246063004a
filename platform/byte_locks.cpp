/*
 * Wraps one descriptor on a lock file; Open must come first. Each lock covers the one byte OneByte
 * describes: shared holds wait through WaitForLock, and exclusive holds are only tried. Notes
 * beside the locks are written and read at fixed offsets. Closing the descriptor, in Close or the
 * destructor, drops every lock at once.
 */
#include "platform/byte_locks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"
#include "platform/lock_wait.h"

namespace quill {
namespace {

struct flock OneByte(short type, off_t index) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = index;
  lock.l_len = 1;
  return lock;
}

}  // namespace

ByteLocks::~ByteLocks() {
  Close();
}

int ByteLocks::Open(std::string_view name, std::string_view shownName) {
  // Reopening first closes the old descriptor, so its locks are released.
  Close();
  const std::string path = ResolvePath(name);
  // A link in the lock file's place is refused, never followed: the notes written into the
  // file would land in whatever it points at.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return ErrorNumberFromErrno(errno);
  fd_ = fd;
  path_ = std::string(name);
  shownName_ = std::string(shownName.empty() ? name : shownName);
  return 0;
}

int ByteLocks::HoldShared(off_t index) {
  return WaitForLock(fd_, OneByte(F_RDLCK, index), path_, shownName_);
}

int ByteLocks::TryHoldAlone(off_t index, bool& taken) {
  taken = false;
  struct flock lock = OneByte(F_WRLCK, index);
  if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0) {
    taken = true;
    return 0;
  }
  // EAGAIN or EACCES means another open file holds the byte; that is not an error, and taken
  // simply stays false.
  if (errno == EAGAIN || errno == EACCES) return 0;
  return ErrorNumberFromErrno(errno);
}

int ByteLocks::IsHeldElsewhere(off_t index, bool& held) const {
  // Asking for an exclusive lock reports any lock of another open file, shared ones included.
  struct flock lock = OneByte(F_WRLCK, index);
  if (::fcntl(fd_, F_OFD_GETLK, &lock) != 0) return ErrorNumberFromErrno(errno);
  // Open-file-description locks never conflict with locks on the same open file, so this object's
  // own holds are not reported.
  held = lock.l_type != F_UNLCK;
  return 0;
}

void ByteLocks::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
    // Setting -1 makes a second Close, such as the destructor's after an explicit one, do nothing.
    fd_ = -1;
  }
}

int ByteLocks::WriteAt(off_t offset, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorNumberFromErrno(errno);
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

int ByteLocks::ReadAt(off_t offset, size_t size, std::string& bytes) const {
  bytes.assign(size, '\0');
  size_t done = 0;
  while (done < size) {
    const ssize_t n =
        ::pread(fd_, bytes.data() + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorNumberFromErrno(errno);
    }
    // End of file stops early: in a 10-byte file, ReadAt(8, 4) returns 2 bytes.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return 0;
}

}  // namespace quill
