// The detective record as stored in the register "user.qlr": 101 bytes of fixed-width text.
//
//   offset width field          new record      notes
//        0    20 ownerName      caller's name   board's user name; "None" + 16 blanks = free slot
//       20    20 detectiveName  typed name      shown on the panel and in the Hall of Fame
//       40    10 lastPlayed     "00/00/0000"    MM-DD-YYYY of the last save or case end
//       50     8 points         "       0"      career points, whole tenths (" 47.7")
//       58     4 monthCases     "   0"          cases finished
//       62     4 casesSolved    "   0"
//       66     4 timesMurdered  "   0"
//       70     3 movesSaved     "  0"           moves spent in the unfinished case ("0  " after
//                                               the first visit of a day)
//       73     2 caseNumber     " 1"            NumberText itself, left-aligned (" 2")
//       75     3 savedX         " 28"           where the detective stands in the unfinished case
//       78     3 savedY         " 21"
//       81    20 (reserved)     blanks
//
// Texts are left-aligned and blank-padded or cut on the right; numbers are the last w characters
// of blanks + NumberText(value). Numbers read with NumberValue: a field that holds no number
// reads as 0. Every program that reads or writes the register (the door, qscore, daily, qsysop,
// the league) does it through this codec; the door and qscore still share only the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quill {

inline constexpr size_t kDetectiveRecordSize = 101;
/// Records in a whole register.
inline constexpr int kMaxDetectives = 50;

/// One record of the register "user.qlr", its fields as the fixed-width texts they are stored as
/// (layout above).
struct DetectiveRecord {
  std::string ownerName;      // 20
  std::string detectiveName;  // 20
  std::string lastPlayed;     // 10
  std::string points;         // 8
  std::string monthCases;     // 4
  std::string casesSolved;    // 4
  std::string timesMurdered;  // 4
  std::string movesSaved;     // 3
  std::string caseNumber;     // 2
  std::string savedX;         // 3
  std::string savedY;         // 3
  std::string reserved;       // 20
};

/// The 101 bytes of a record (each field padded or cut to its width).
std::string EncodeDetective(const DetectiveRecord& record);
/// The fields of 101 bytes (shorter input is padded with blanks).
DetectiveRecord DecodeDetective(std::string_view bytes);

/// The register key of a caller: the user name followed by 20 blanks, cut to 20 characters.
std::string OwnerKey(std::string_view userName);
/// True for a free slot: ownerName "None" followed by blanks only.
bool IsFreeSlot(const DetectiveRecord& record);
/// A detective's name as names are compared: trailing blanks dropped, in one case by the rule
/// owners' names follow (FoldedCp437: ASCII letters and the accented letters code page 437 holds
/// in both cases, so "José  " and "JOSÉ" are one name). The sysop's tool finds detectives by it,
/// and a new detective may not take a name another caller's detective holds by it.
std::string FoldedDetectiveName(std::string_view name);
/// A new detective of `ownerKey` named `detectiveName`, the other fields at their start values.
DetectiveRecord NewDetective(std::string_view ownerKey, std::string_view detectiveName);
/// A free slot as a new installation's register holds it.
DetectiveRecord FreeDetective();

/// True when 101 bytes are no record by their structure: a number field that does not hold a
/// number, a date field that does not hold a date, or (for a taken slot) either one left blank.
/// A free slot may leave them blank, as the installer writes it. The name fields and the reserved
/// field may hold any bytes: a sound register can keep names typed with control characters.
bool IsDamagedRecord(std::string_view bytes);

/// A number as a record field stores it: the last `width` characters of blanks + NumberText.
std::string NumberField(long long value, size_t width);
/// The value of a number field (0 when it holds no number); fractions are cut off.
int FieldNumber(std::string_view field);

/// Career points in whole tenths (" 47.7" gives 477), exact for every value the game stores.
long long PointsTenths(const DetectiveRecord& record);
/// Stores points given in whole tenths, right-aligned in the 8-character field.
void SetPointsTenths(DetectiveRecord& record, long long tenths);

/// The number of the current case (caseNumber holds NumberText itself: " 2").
int CaseNumber(const DetectiveRecord& record);
/// Stores a case number as NumberText cut to the field's 2 characters.
void SetCaseNumber(DetectiveRecord& record, int caseNumber);

}  // namespace quill
