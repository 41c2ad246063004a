// Little-endian fields of fixed-size records (see binary_fields.h).
#include "doorkit/dropfiles/binary_fields.h"

#include "doorkit/dropfiles/text_lines.h"
#include "platform/text.h"

namespace quill {
namespace {

bool Inside(std::string_view record, size_t offset, size_t width) {
  // Written as a subtraction after checking offset, so offset + width cannot overflow size_t
  // however large the offset.
  return offset <= record.size() && width <= record.size() - offset;
}

std::uint8_t At(std::string_view record, size_t offset) {
  return static_cast<std::uint8_t>(record[offset]);
}

}  // namespace

std::uint8_t GetByte(std::string_view record, size_t offset) {
  return Inside(record, offset, 1) ? At(record, offset) : 0;
}

std::int16_t GetInt16(std::string_view record, size_t offset) {
  if (!Inside(record, offset, 2)) return 0;
  // The low byte comes first: bytes 0x34 0x12 read as 0x1234, and 0xFF 0xFF reads as -1.
  const auto bits = static_cast<std::uint16_t>(At(record, offset) | (At(record, offset + 1) << 8));
  return static_cast<std::int16_t>(bits);
}

std::int32_t GetInt32(std::string_view record, size_t offset) {
  if (!Inside(record, offset, 4)) return 0;
  std::uint32_t bits = 0;
  for (size_t i = 0; i < 4; ++i)
    bits |= static_cast<std::uint32_t>(At(record, offset + i)) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

std::string GetRawText(std::string_view record, size_t offset, size_t width) {
  if (offset >= record.size()) return "";
  // substr cuts the width at the record's end, so a field that runs past the end yields the bytes
  // that are there.
  return std::string(record.substr(offset, width));
}

std::string GetText(std::string_view record, size_t offset, size_t width) {
  return std::string(BlanksTrimmed(GetRawText(record, offset, width)));
}

std::string GetNulPaddedText(std::string_view record, size_t offset, size_t width) {
  std::string text = GetRawText(record, offset, width);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return std::string(BlanksTrimmed(text));
}

void PutByte(std::string& record, size_t offset, std::uint8_t value) {
  if (Inside(record, offset, 1)) record[offset] = static_cast<char>(value);
}

void PutInt16(std::string& record, size_t offset, long long value) {
  if (!Inside(record, offset, 2)) return;
  // Only the low 16 bits are kept. For example, 70000 is stored as 4464, and -1 as 0xFFFF.
  const auto bits = static_cast<std::uint16_t>(static_cast<unsigned long long>(value) & 0xFFFF);
  record[offset] = static_cast<char>(bits & 0xFF);
  record[offset + 1] = static_cast<char>(bits >> 8);
}

void PutText(std::string& record, size_t offset, size_t width, std::string_view text) {
  // Unlike reading, a field that does not fit whole is not written at all. Text longer than the
  // width is cut, and shorter text is padded with blanks.
  if (!Inside(record, offset, width)) return;
  for (size_t i = 0; i < width; ++i) record[offset + i] = i < text.size() ? text[i] : ' ';
}

}  // namespace quill
