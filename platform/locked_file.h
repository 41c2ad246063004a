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
  /// file. Returns 0 or an error number.
  int Open(std::string_view name, LockMode mode, bool create);
  /// Reads exactly `length` bytes at `offset`; 62 when the file ends first.
  int ReadAt(off_t offset, size_t length, std::string& bytes) const;
  /// Writes the bytes at `offset` and flushes them to the disk.
  int WriteAt(off_t offset, std::string_view bytes);
  /// Current size in bytes.
  int Size(off_t& size) const;
  /// Cuts the file to `size` bytes (the lock must be exclusive).
  int Truncate(off_t size);
  bool IsOpen() const { return fd_ >= 0; }
  /// Releases the lock and closes the file.
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace quill
