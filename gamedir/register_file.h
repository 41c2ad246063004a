// The detective register "user.qlr" opened under its lock, for every program that reads or
// writes it (the door, the Hall of Fame, the daily program, the sysop's tool, the league): 50
// records of 101 bytes (layout in gamedir/detective_record.h), record n at offset
// 101 × (n − 1). Every access holds a lock on the whole file for as long as the object lives:
// shared for reads, exclusive for writes, so a record is never seen half written. Records are
// always written in place: a file replaced by a rename would leave the locks of other nodes on
// the old file.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "gamedir/detective_record.h"
#include "gamedir/game_directory.h"
#include "platform/locked_file.h"

namespace quill {

/// The size of a register holding all its records.
inline constexpr off_t kRegisterSize = static_cast<off_t>(kDetectiveRecordSize) * kMaxDetectives;

class RegisterFile {
 public:
  /// Opens the directory's "user.qlr" with the lock (exclusive also opens it for writing;
  /// `create` makes a missing file). Returns 0 or an error number (53 for a missing register).
  int Open(const GameDirectory& directory, LockMode mode, bool create = false);
  /// 62 when the register ends before its 50th record; the game never extends it.
  int CheckWhole() const;
  /// The 101 bytes of record `slot` (1..50). Returns 0 or an error number (62 for a register
  /// that ends early, 63 for a slot outside 1..50).
  int ReadBytes(int slot, std::string& bytes) const;
  /// The whole file as it is, whatever its length.
  int ReadWhole(std::string& bytes) const;
  /// The bytes of all 50 records in one read; fewer when the register ends early.
  int ReadRecords(std::string& bytes) const;
  /// The whole records of the file decoded (at most 50); a record cut short at the end of the
  /// file is not a record.
  int ReadDetectives(std::vector<DetectiveRecord>& records) const;
  /// Record `slot` decoded.
  int Read(int slot, DetectiveRecord& record) const;
  /// Writes record `slot` whole, in place; it reaches the disk in Release, after the lock is
  /// gone, unless `flush` says otherwise. Returns 0 or an error number.
  int Write(int slot, const DetectiveRecord& record, Flush flush = Flush::AfterRelease);
  /// Releases the lock, then flushes the records written. Returns 0 or an error number.
  int Release() { return file_.Release(); }
  /// Writes `bytes` as the whole register, cutting off anything after them.
  int WriteWhole(const std::string& bytes);
  /// Size in bytes.
  int Size(off_t& size) const { return file_.Size(size); }

 private:
  LockedFile file_;
};

/// Reads the register's records under the shared lock, which `held` keeps until it is released
/// or ends (so a file that belongs with the register, such as the monthly record, can be read
/// of the same moment). A missing register is an empty one. Returns 0 or an error number.
int ReadRegister(const GameDirectory& directory, RegisterFile& held,
                 std::vector<DetectiveRecord>& records);

/// As above, the lock let go once the records are read.
int ReadRegister(const GameDirectory& directory, std::vector<DetectiveRecord>& records);

}  // namespace quill
