// Key files of the server and the connector (see connector_keys.h).
#include "server/connector_keys.h"

#include <sodium.h>

#include <algorithm>

#include "platform/base64.h"
#include "platform/directories.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/sodium_start.h"
#include "platform/text.h"

namespace quill {
namespace {

// Standard-alphabet base64 of raw key bytes: the one-line form that key files and configurations
// both hold.
std::string KeyText(const std::uint8_t* bytes, size_t size) {
  return ToBase64(std::string_view(reinterpret_cast<const char*>(bytes), size),
                  Base64Alphabet::kStandard);
}

// The key of N bytes a line of text holds; the decoded copy is wiped, as it may be a secret key.
template <size_t N>
std::optional<std::array<std::uint8_t, N>> KeyFromText(const std::string& text) {
  auto decoded = FromBase64(text, Base64Alphabet::kStandard);
  if (!decoded) return std::nullopt;
  std::optional<std::array<std::uint8_t, N>> key;
  // A decoding of any other length gives nothing rather than a short or cut key, so a 32-byte
  // public key never loads as a 64-byte secret one; the decoded bytes are wiped either way.
  if (decoded->size() == N) {
    key.emplace();
    std::copy(decoded->begin(), decoded->end(), key->begin());
  }
  sodium_memzero(decoded->data(), decoded->size());
  return key;
}

}  // namespace

std::string CreateKeyFile(const std::string& path, std::string& error) {
  StartSodium();
  PublicKey publicKey;
  SecretKey secretKey;
  // StartSodium comes first so libsodium is set up before the pair is drawn; the secret half is
  // wiped once its text line exists.
  crypto_sign_keypair(publicKey.data(), secretKey.data());
  const std::string line = KeyText(secretKey.data(), secretKey.size()) + "\n";
  sodium_memzero(secretKey.data(), secretKey.size());
  if (const int failed = CreateNewKeyFile(path, line)) {
    error = path + ": cannot be created: " + ErrorReport(failed) +
            "; an existing key is never replaced";
    return "";
  }
  return EncodePublicKey(publicKey);
}

std::optional<SecretKey> LoadKeyFile(const std::string& path, std::string& error) {
  StartSodium();
  std::string text;
  if (const int failed = ReadWholeFile(path, text)) {
    error = path + ": cannot be read: " + ErrorReport(failed);
    return std::nullopt;
  }
  // Only the first line counts, trimmed; a file without a newline is taken whole, as find gives
  // npos and substr then keeps everything.
  auto key = KeyFromText<64>(std::string(LineTrimmed(text.substr(0, text.find('\n')))));
  sodium_memzero(text.data(), text.size());
  if (!key) error = path + ": not a key file";
  return key;
}

PublicKey PublicHalf(const SecretKey& secret) {
  PublicKey key;
  // Bytes 32 to 63 of a libsodium Ed25519 secret key already are its public key.
  std::copy(secret.begin() + 32, secret.end(), key.begin());
  return key;
}

std::string EncodePublicKey(const PublicKey& key) {
  return KeyText(key.data(), key.size());
}

std::optional<PublicKey> DecodePublicKey(const std::string& text) {
  return KeyFromText<32>(text);
}

std::string NewSecret() {
  StartSodium();
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string secret;
  // sizeof counts the closing null, so the bound is 62 and only letters and digits are drawn, each
  // equally likely under randombytes_uniform.
  for (int i = 0; i < 32; ++i) secret += kLetters[randombytes_uniform(sizeof kLetters - 1)];
  return secret;
}

}  // namespace quill
