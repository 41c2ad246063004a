// The detective register "user.qlr" as the Hall of Fame and the monthly record read it. The game
// writes it; these readers take the register's lock so that they never see a record half written.
// Header-only, because the daily program uses it too and the two programs share no library.
//
// The file is up to 50 records of 101 bytes, record n at offset 101 × (n − 1). Every field is
// text: names left-aligned and blank-padded, numbers right-aligned decimal text.
//
//   offset width field
//        0    20 ownerName      the board's name of the owner; "None" first marks a free slot
//       20    20 detectiveName  the name shown in the Hall of Fame
//       40    10 lastPlayed     MM-DD-YYYY
//       50     8 points         career points, may be negative or carry one decimal
//       58     4 monthCases     cases finished this month (reset by the monthly record)
//       62     4 casesSolved
//       66     4 timesMurdered
//       70     3 movesSaved
//       73     2 caseNumber
//       75     3 savedX
//       78     3 savedY
//       81    20 reserved
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/locked_file.h"

namespace quill::qscore {

inline constexpr int kMaxDetectives = 50;
inline constexpr std::size_t kRecordSize = 101;

struct Field {
  std::size_t offset;
  std::size_t width;
};

inline constexpr Field kOwnerName{0, 20};
inline constexpr Field kDetectiveName{20, 20};
inline constexpr Field kPoints{50, 8};
inline constexpr Field kMonthCases{58, 4};
inline constexpr Field kCasesSolved{62, 4};
inline constexpr Field kTimesMurdered{66, 4};

/// The bytes of one field of a whole record.
inline std::string_view FieldText(std::string_view record, Field field) {
  return record.substr(field.offset, field.width);
}

/// A slot nobody owns: its owner name is "None" and blanks, as the game writes it. A caller whose
/// own name begins with "None" ("Nonesuch") owns a slot like anybody else and is ranked.
inline bool IsFreeSlot(std::string_view record) {
  const std::string_view owner = record.substr(0, 20);
  return owner.substr(0, 4) == "None" && owner.find_first_not_of(' ', 4) == std::string_view::npos;
}

/// Reads the whole records (at most 50) of an open register; a record cut short at the end of
/// the file is not a record. Returns 0 or an error number.
inline int ReadRegisterRecords(const LockedFile& file, std::vector<std::string>& records) {
  records.clear();
  off_t size = 0;
  if (const int result = file.Size(size); result != 0) return result;
  const off_t whole = size / static_cast<off_t>(kRecordSize);
  const int count = whole < kMaxDetectives ? static_cast<int>(whole) : kMaxDetectives;
  for (int n = 0; n < count; ++n) {
    std::string record;
    const int result =
        file.ReadAt(static_cast<off_t>(n) * static_cast<off_t>(kRecordSize), kRecordSize, record);
    if (result != 0) return result;
    records.push_back(std::move(record));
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
