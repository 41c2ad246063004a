// The connector's keys: Ed25519 key pairs of the server and of each board (libsodium), kept as
// one line of base64 in a file only its owner may read; public halves travel as base64 text in
// the configurations.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quill {

using PublicKey = std::array<std::uint8_t, 32>;
using SecretKey = std::array<std::uint8_t, 64>;  ///< the seed, then the public key

/// Makes a new key pair, writes its secret half to `path` (mode 0600, or 0640 in a folder of
/// another group: CreateNewKeyFile; never over an existing file) and returns the public half as
/// base64; "" with `error` set on failure.
std::string CreateKeyFile(const std::string& path, std::string& error);

/// The secret key kept in `path`; nothing (and `error`) when it cannot be read.
std::optional<SecretKey> LoadKeyFile(const std::string& path, std::string& error);

/// The public half of a secret key.
PublicKey PublicHalf(const SecretKey& secret);

std::string EncodePublicKey(const PublicKey& key);
std::optional<PublicKey> DecodePublicKey(const std::string& text);

/// A fresh random secret for a board's rlogin entry: 32 letters and digits.
std::string NewSecret();

}  // namespace quill
