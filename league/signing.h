// Ed25519 signatures (libsodium) for the league: the keeper signs the league file, each board
// signs its score packets. Keys and signatures travel as base64 text in those files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quill::league {

inline constexpr size_t kPublicKeyBytes = 32;
inline constexpr size_t kSecretKeyBytes = 64;
inline constexpr size_t kSignatureBytes = 64;

struct KeyPair {
  std::string publicKey;  ///< raw bytes
  std::string secretKey;  ///< raw bytes; never logged or shown
};

/// A fresh key pair from the system's random source.
KeyPair MakeKeyPair();

/// The detached signature (raw bytes) of `message`.
std::string Sign(std::string_view message, const std::string& secretKey);

/// True when `signature` is `publicKey`'s signature of `message`.
bool Verify(std::string_view message, std::string_view signature, std::string_view publicKey);

/// Standard base64 with padding.
std::string ToBase64(std::string_view bytes);

/// The bytes of base64 text that decodes to exactly `size` bytes; nothing otherwise.
std::optional<std::string> FromBase64(std::string_view text, size_t size);

}  // namespace quill::league
