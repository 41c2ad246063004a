/*
 * Wraps libsodium's SHA-256. Each call makes sure the library is started, hashes into a 32-byte
 * array, and then writes the digest as hex or folds its first eight bytes into a number.
 */
#include "platform/sha256.h"

#include <sodium.h>

#include <array>

#include "platform/sodium_start.h"

namespace quill {
namespace {

using Digest = std::array<unsigned char, crypto_hash_sha256_BYTES>;

Digest Sha256(std::string_view bytes) {
  StartSodium();
  Digest digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  return digest;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  const Digest digest = Sha256(bytes);
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  // sodium_bin2hex writes lower-case digits plus a terminating NUL, hence the extra byte in `hex`.
  sodium_bin2hex(hex, sizeof hex, digest.data(), digest.size());
  return hex;
}

unsigned long long Sha256Number(std::string_view text) {
  const Digest digest = Sha256(text);
  unsigned long long number = 0;
  // Big-endian: first bytes 01 02 … 08 give 0x0102030405060708; the remaining 24 bytes are not
  // used.
  for (int i = 0; i < 8; ++i) number = (number << 8) | digest[static_cast<size_t>(i)];
  return number;
}

}  // namespace quill
