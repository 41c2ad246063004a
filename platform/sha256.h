// SHA-256 (libsodium's) for every program: the digests of shipped files that qsetup compares, the
// league's digest of the game files and its day seeds.
#pragma once

#include <string>
#include <string_view>

namespace quill {

/// SHA-256 of the bytes as 64 lower-case hexadecimal digits, as sha256sum writes it (so a sysop
/// can compare the record of shipped files with his own files by hand).
std::string Sha256Hex(std::string_view bytes);

/// The first eight bytes of SHA-256 of the text as a number (big-endian).
unsigned long long Sha256Number(std::string_view text);

}  // namespace quill
