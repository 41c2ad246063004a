// Files shared by several nodes at once (the detective register, the day's maintenance, the Hall
// of Fame hand-over): opened with an advisory lock held for as long as the object lives.
// Open-file-description locks (F_OFD_SETLKW) are used, so two objects in one process exclude each
// other too, and closing some other descriptor of the same file never drops the lock.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace quill {

enum class LockMode { Shared, Exclusive };

/// When written bytes go to the disk: before the write returns, once the lock is released (so
/// other nodes need not wait for the disk; they read the new bytes either way), or whenever the
/// system likes (bytes nobody needs after a crash, such as a lock file's note of its holder).
enum class Flush { Now, AfterRelease, Never };

class LockedFile {
 public:
  LockedFile() = default;
  ~LockedFile();
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  LockedFile(LockedFile&& other) noexcept;
  LockedFile& operator=(LockedFile&& other) noexcept;

  /// Opens `name` (matched without regard to case) for reading, or for reading and writing when
  /// the lock is exclusive, creating it when `create` is set, and waits for the lock on the whole
  /// file (watched as lock_wait.h says; the watcher is told `shownName`, or `name` when that is
  /// empty). Returns 0 or an error number (70 for a wait given up).
  int Open(std::string_view name, LockMode mode, bool create, std::string_view shownName = {});
  /// Reads exactly `length` bytes at `offset`; 62 when the file ends first.
  int ReadAt(off_t offset, size_t length, std::string& bytes) const;
  /// Writes the bytes at `offset` and flushes them to the disk, at once or after the release.
  int WriteAt(off_t offset, std::string_view bytes, Flush flush = Flush::Now);
  /// Current size in bytes.
  int Size(off_t& size) const;
  /// Cuts the file to `size` bytes (the lock must be exclusive).
  int Truncate(off_t size);
  /// For lock files only (the lock is exclusive): writes `who` and this process's number as
  /// the file's one line, so a program kept waiting can name the holder (see LockHolderText).
  int NoteHolder(std::string_view who);
  bool IsOpen() const { return fd_ >= 0; }
  /// Releases the lock, then flushes writes left for it to the disk and closes the file.
  /// Returns 0 or the flush's error number.
  int Release();
  /// As Release, for when the flush's outcome is no one's concern any more.
  void Close() { Release(); }

 private:
  int fd_ = -1;
  bool flushPending_ = false;
};

}  // namespace quill
