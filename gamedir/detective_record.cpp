// Encoding and decoding of the register's 101-byte detective record and its number fields.
#include "gamedir/detective_record.h"

#include <cmath>
#include <initializer_list>

#include "platform/number_text.h"
#include "platform/owner_key.h"
#include "platform/text.h"

namespace quill {
namespace {

struct Field {
  std::string DetectiveRecord::*member;
  size_t width;
};

// In the order of the bytes: the offsets follow from the widths.
constexpr Field kFields[] = {
    {&DetectiveRecord::ownerName, 20},    {&DetectiveRecord::detectiveName, 20},
    {&DetectiveRecord::lastPlayed, 10},   {&DetectiveRecord::points, 8},
    {&DetectiveRecord::monthCases, 4},    {&DetectiveRecord::casesSolved, 4},
    {&DetectiveRecord::timesMurdered, 4}, {&DetectiveRecord::movesSaved, 3},
    {&DetectiveRecord::caseNumber, 2},    {&DetectiveRecord::savedX, 3},
    {&DetectiveRecord::savedY, 3},        {&DetectiveRecord::reserved, 20},
};

// The last `width` characters of `text`, blanks put in front when it is shorter.
std::string LastCharacters(const std::string& text, size_t width) {
  if (text.size() >= width) return text.substr(text.size() - width);
  return std::string(width - text.size(), ' ') + text;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Digits from `at` to the end of `text`, at least one.
bool AllDigits(std::string_view text, size_t at) {
  if (at >= text.size()) return false;
  for (; at < text.size(); ++at)
    if (!IsDigit(text[at])) return false;
  return true;
}

// A number as the record's writers leave it: the last characters of NumberText, blank-padded on
// either side (caseNumber and the day's first movesSaved are left-aligned): a sign, digits with
// at most one point, and the exponent NumberText prints for values of eight digits and more.
bool HoldsNumber(std::string_view field) {
  const std::string_view text = BlanksTrimmed(field);
  if (text.empty()) return false;
  size_t at = 0;
  if (text[at] == '-' || text[at] == '+') ++at;
  bool digit = false;
  bool point = false;
  for (; at < text.size(); ++at) {
    if (IsDigit(text[at])) {
      digit = true;
    } else if (text[at] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digit) return false;
  if (at == text.size()) return true;
  if (text[at] != 'E') return false;
  ++at;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  return AllDigits(text, at);
}

// "MM-DD-YYYY" as the game dates a save, or "00/00/0000" of a detective never saved.
bool HoldsDate(std::string_view field) {
  if (field.size() != 10) return false;
  for (size_t at = 0; at < field.size(); ++at) {
    const bool separator = at == 2 || at == 5;
    if (separator ? field[at] != '-' && field[at] != '/' : !IsDigit(field[at])) return false;
  }
  return true;
}

bool IsBlank(std::string_view field) {
  return field.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::string EncodeDetective(const DetectiveRecord& record) {
  std::string bytes;
  bytes.reserve(kDetectiveRecordSize);
  for (const Field& field : kFields) bytes += LeftAligned(record.*field.member, field.width);
  return bytes;
}

DetectiveRecord DecodeDetective(std::string_view bytes) {
  const std::string padded = LeftAligned(bytes, kDetectiveRecordSize);
  DetectiveRecord record;
  size_t offset = 0;
  for (const Field& field : kFields) {
    record.*field.member = padded.substr(offset, field.width);
    offset += field.width;
  }
  return record;
}

std::string OwnerKey(std::string_view userName) {
  return LeftAligned(userName, 20);
}

bool IsFreeSlot(const DetectiveRecord& record) {
  // "None" and blanks only: a caller whose own name begins with "None" ("Nonesuch") owns his
  // slot like anybody else and must never have it handed to another caller.
  return record.ownerName.rfind("None", 0) == 0 &&
         record.ownerName.find_first_not_of(' ', 4) == std::string::npos;
}

std::string FoldedDetectiveName(std::string_view name) {
  return FoldedCp437(TrailingBlanksTrimmed(name));
}

DetectiveRecord NewDetective(std::string_view ownerKey, std::string_view detectiveName) {
  DetectiveRecord record;
  record.ownerName = LeftAligned(ownerKey, 20);
  record.detectiveName = LeftAligned(detectiveName, 20);
  record.lastPlayed = "00/00/0000";
  record.points = NumberField(0, 8);
  record.monthCases = NumberField(0, 4);
  record.casesSolved = NumberField(0, 4);
  record.timesMurdered = NumberField(0, 4);
  record.movesSaved = NumberField(0, 3);
  SetCaseNumber(record, 1);
  record.savedX = NumberField(28, 3);
  record.savedY = NumberField(21, 3);
  record.reserved = std::string(20, ' ');
  return record;
}

DetectiveRecord FreeDetective() {
  return DecodeDetective(LeftAligned("None", kDetectiveRecordSize));
}

bool IsDamagedRecord(std::string_view bytes) {
  if (bytes.size() != kDetectiveRecordSize) return true;
  const DetectiveRecord record = DecodeDetective(bytes);
  // The installer writes a free slot as "None" and blanks; the monthly reset later puts a count
  // of 0 into it, so each of its fields may be blank or hold its value.
  const bool free = IsFreeSlot(record);
  const auto sound = [free](const std::string& field, bool (*holds)(std::string_view)) {
    return holds(field) || (free && IsBlank(field));
  };
  if (!sound(record.lastPlayed, HoldsDate)) return true;
  for (const std::string* number :
       {&record.points, &record.monthCases, &record.casesSolved, &record.timesMurdered,
        &record.movesSaved, &record.caseNumber, &record.savedX, &record.savedY})
    if (!sound(*number, HoldsNumber)) return true;
  return false;
}

std::string NumberField(long long value, size_t width) {
  return LastCharacters(NumberText(static_cast<double>(value)), width);
}

int FieldNumber(std::string_view field) {
  return static_cast<int>(NumberValue(field));
}

long long PointsTenths(const DetectiveRecord& record) {
  // Stored points are whole tenths; rounding removes the binary fraction of the reading.
  return std::llround(NumberValue(record.points) * 10.0);
}

void SetPointsTenths(DetectiveRecord& record, long long tenths) {
  record.points = LastCharacters(TenthsText(tenths), 8);
}

int CaseNumber(const DetectiveRecord& record) {
  return FieldNumber(record.caseNumber);
}

void SetCaseNumber(DetectiveRecord& record, int caseNumber) {
  record.caseNumber = LeftAligned(NumberText(caseNumber), 2);
}

}  // namespace quill
