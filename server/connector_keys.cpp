// Key files of the server and the connector (see connector_keys.h).
#include "server/connector_keys.h"

#include <sodium.h>

#include <cstdlib>

#include "platform/directories.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quill {
namespace {

void StartSodium() {
  // Fails only when the system has no random source, where no key could be made or used.
  if (sodium_init() < 0) std::abort();
}

std::string Base64(const std::uint8_t* bytes, size_t size) {
  const int variant = sodium_base64_VARIANT_ORIGINAL;
  std::string text(sodium_base64_ENCODED_LEN(size, variant), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, size, variant);
  text.pop_back();  // the terminating NUL
  return text;
}

template <size_t N>
std::optional<std::array<std::uint8_t, N>> FromBase64(const std::string& text) {
  std::array<std::uint8_t, N> bytes;
  size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(bytes.data(), N, text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length != N || end != text.data() + text.size())
    return std::nullopt;
  return bytes;
}

}  // namespace

std::string CreateKeyFile(const std::string& path, std::string& error) {
  StartSodium();
  PublicKey publicKey;
  SecretKey secretKey;
  crypto_sign_keypair(publicKey.data(), secretKey.data());
  const std::string line = Base64(secretKey.data(), secretKey.size()) + "\n";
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
  auto key = FromBase64<64>(std::string(LineTrimmed(text.substr(0, text.find('\n')))));
  sodium_memzero(text.data(), text.size());
  if (!key) error = path + ": not a key file";
  return key;
}

PublicKey PublicHalf(const SecretKey& secret) {
  PublicKey key;
  std::copy(secret.begin() + 32, secret.end(), key.begin());
  return key;
}

std::string EncodePublicKey(const PublicKey& key) {
  return Base64(key.data(), key.size());
}

std::optional<PublicKey> DecodePublicKey(const std::string& text) {
  return FromBase64<32>(text);
}

std::string NewSecret() {
  StartSodium();
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string secret;
  for (int i = 0; i < 32; ++i) secret += kLetters[randombytes_uniform(sizeof kLetters - 1)];
  return secret;
}

}  // namespace quill
