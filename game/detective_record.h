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
// of blanks + NumberText(value). Numbers read with the ordinary decimal conversion: a field that
// holds no number reads as 0. qscore reads the same layout.
#pragma once

#include <string>
#include <string_view>

#include "game/game_state.h"

namespace quill {

inline constexpr size_t kDetectiveRecordSize = 101;

/// The 101 bytes of a record (each field padded or cut to its width).
std::string EncodeDetective(const DetectiveRecord& record);
/// The fields of 101 bytes (shorter input is padded with blanks).
DetectiveRecord DecodeDetective(std::string_view bytes);

/// The register key of a caller: the user name followed by 20 blanks, cut to 20 characters.
std::string OwnerKey(std::string_view userName);
/// True for a free slot: ownerName "None" followed by blanks only.
bool IsFreeSlot(const DetectiveRecord& record);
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
