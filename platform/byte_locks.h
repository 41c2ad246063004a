// A lock file whose single bytes are locked one by one: many processes mark a state each ("this
// node is running", "this slot is being played") by holding a shared lock on one byte for as long
// as the state lasts, and one process may ask whether anybody holds a byte, or take it alone.
// Open-file-description locks are used, as for LockedFile: they belong to this object's open
// file, end when it closes (or the process ends, however it ends), and are not handed to child
// programs.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace quill {

class ByteLocks {
 public:
  ByteLocks() = default;
  ~ByteLocks();
  ByteLocks(const ByteLocks&) = delete;
  ByteLocks& operator=(const ByteLocks&) = delete;

  /// Opens `name` (matched without regard to case) for reading and writing, creating it when
  /// missing. No byte is locked yet; a wait for a byte tells the watcher `shownName` (or `name`
  /// when that is empty). Returns 0 or an error number.
  int Open(std::string_view name, std::string_view shownName = {});
  bool IsOpen() const { return fd_ >= 0; }
  /// Holds a shared lock on byte `index`, waiting while somebody holds it alone (watched as
  /// lock_wait.h says; 70 for a wait given up).
  int HoldShared(off_t index);
  /// Tries to hold byte `index` alone without waiting; `taken` tells whether it was free.
  int TryHoldAlone(off_t index, bool& taken);
  /// Tells whether another open file holds any lock on byte `index`.
  int IsHeldElsewhere(off_t index, bool& held) const;
  /// Releases every lock and closes the file.
  void Close();

  /// Writes `bytes` at `offset`, for a note that only the holder of some byte's lock writes.
  int WriteAt(off_t offset, std::string_view bytes);
  /// Reads up to `size` bytes from `offset` into `bytes` (fewer where the file ends).
  int ReadAt(off_t offset, size_t size, std::string& bytes) const;

 private:
  int fd_ = -1;
  std::string path_;       ///< as opened, for the lock-wait watcher
  std::string shownName_;  ///< as its user knows it, for the lock-wait watcher
};

}  // namespace quill
