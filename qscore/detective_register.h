// The detective register "user.qlr" as the Hall of Fame, the monthly record and the league read
// it. The game writes it; these readers take the register's lock so that they never see a record
// half written.
// Header-only, because the daily program uses it too.
//
// The file is up to 50 records of 101 bytes, record n at offset 101 × (n − 1); the record's
// layout and its reading are platform/detective_record.h, shared with the game.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/detective_record.h"
#include "platform/files.h"
#include "platform/locked_file.h"

namespace quill::qscore {

/// Reads the whole records (at most 50) of an open register; a record cut short at the end of
/// the file is not a record. Returns 0 or an error number.
inline int ReadRegisterRecords(const LockedFile& file, std::vector<DetectiveRecord>& records) {
  records.clear();
  off_t size = 0;
  if (const int result = file.Size(size); result != 0) return result;
  const off_t whole = size / static_cast<off_t>(kDetectiveRecordSize);
  const int count = whole < kMaxDetectives ? static_cast<int>(whole) : kMaxDetectives;
  for (int n = 0; n < count; ++n) {
    std::string bytes;
    const int result = file.ReadAt(static_cast<off_t>(n) * static_cast<off_t>(kDetectiveRecordSize),
                                   kDetectiveRecordSize, bytes);
    if (result != 0) return result;
    records.push_back(DecodeDetective(bytes));
  }
  return 0;
}

/// `name` inside `directory` ("" or "." means the current directory).
inline std::string PathIn(const std::string& directory, std::string_view name) {
  if (directory.empty() || directory == ".") return std::string(name);
  return directory.back() == '/' ? directory + std::string(name)
                                 : directory + "/" + std::string(name);
}

}  // namespace quill::qscore
