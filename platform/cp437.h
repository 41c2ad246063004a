// Code page 437, the character set of the PC screen, and Unicode: for showing the console's
// bytes on a Unicode terminal (the sysop's mirror, a caller with a UTF-8 terminal) and for
// turning a typed Unicode character back into the byte the door works with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

/// The character a PC screen shows for `code`, including the pictures of the control codes
/// (1 = ☺, 24 = ↑, 127 = ⌂). Code 0 shows as a blank, as on the PC.
char32_t Cp437ToUnicode(std::uint8_t code);

/// The code page 437 byte that shows `character`, or -1 when the code page has none. Plain
/// ASCII maps to itself (control characters included); the pictures of control codes map back
/// to those codes.
int UnicodeToCp437(char32_t character);

/// `character` in UTF-8.
std::string Utf8(char32_t character);

/// Code page 437 text in UTF-8, every byte shown as its screen character.
std::string Cp437ToUtf8(std::string_view text);

/// UTF-8 text as code page 437 bytes. A character the code page lacks, or bytes that are not
/// UTF-8, become `missing`; with `missing` 0 such a text gives nothing at all.
std::optional<std::string> Utf8ToCp437(std::string_view text, char missing = 0);

/// Whether a code page 437 byte above 127 is a letter a name may hold (the accented Latin
/// letters: Ç ü é ... ñ Ñ, and ß); box drawing, blocks, Greek and symbols are not.
bool IsCp437Letter(std::uint8_t code);

/// The byte a link hands on for a typed character that has no code page 437 byte (ASCII SUB,
/// "substitute"), so the door can refuse it like any other key it cannot take.
inline constexpr std::uint8_t kNoGlyph = 0x1A;

/// `text` with every control code (below 32, and 127) shown as a blank: names typed before
/// answers refused them may still hold such bytes, which would move a terminal's cursor.
std::string ControlCodesAsBlanks(std::string_view text);

}  // namespace quill
