// Base64 (libsodium's codec) for every program: the server's and connector's key files, the
// WebSocket opening, the browser's tokens and the league's keys and signatures.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quill {

enum class Base64Alphabet {
  kStandard,         ///< RFC 4648 section 4, with '=' padding (key files, WebSocket keys)
  kUrlSafeUnpadded,  ///< RFC 4648 section 5, without padding (what rides in a link)
};

/// The text of `bytes` in `alphabet`.
std::string ToBase64(std::string_view bytes, Base64Alphabet alphabet);

/// The bytes `text` stands for, or nothing when any of it is not Base64 of `alphabet` in its one
/// canonical form: no blanks or line ends, the padding exactly as the alphabet writes it, and no
/// bits set past the last byte.
std::optional<std::string> FromBase64(std::string_view text, Base64Alphabet alphabet);

}  // namespace quill
