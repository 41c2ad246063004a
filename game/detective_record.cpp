// Encoding and decoding of the register's 101-byte detective record and its number fields.
#include "game/detective_record.h"

#include <cmath>

#include "doorkit/number_text.h"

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
