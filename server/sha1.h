// SHA-1, for one use only: the accept key of a WebSocket opening, which the protocol defines as
// the base64 of a SHA-1 digest. It protects nothing (libsodium, which has no SHA-1, does the
// cryptography); it only proves to the browser that the server speaks WebSocket.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quill {

std::array<std::uint8_t, 20> Sha1(std::string_view bytes);

}  // namespace quill
