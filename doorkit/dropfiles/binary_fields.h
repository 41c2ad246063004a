// Fields of the PCBoard binary records: little-endian integers whatever the machine, and
// fixed-width texts. A field that lies outside the record reads as 0 or "" and is not written,
// so no record, however short or damaged, is read or written beyond its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quill {

std::uint8_t GetByte(std::string_view record, size_t offset);
std::int16_t GetInt16(std::string_view record, size_t offset);
std::int32_t GetInt32(std::string_view record, size_t offset);
/// The field's bytes as they are.
std::string GetRawText(std::string_view record, size_t offset, size_t width);
/// The field trimmed of leading and trailing blanks.
std::string GetText(std::string_view record, size_t offset, size_t width);
/// A NUL-padded field: every NUL becomes a blank, then the text is trimmed.
std::string GetNulPaddedText(std::string_view record, size_t offset, size_t width);

void PutByte(std::string& record, size_t offset, std::uint8_t value);
/// The low 16 bits of `value`, little-endian.
void PutInt16(std::string& record, size_t offset, long long value);
/// The text cut or padded with blanks to `width`.
void PutText(std::string& record, size_t offset, size_t width, std::string_view text);

}  // namespace quill
