/*
 * Wraps libsodium's Ed25519 calls and the standard base64 codec for the league files. Each entry
 * point calls StartSodium before any libsodium call, and the size checks keep keys and signatures
 * of the wrong length away from libsodium, which reads fixed lengths.
 */
#include "league/signing.h"

#include <sodium.h>

#include "platform/base64.h"
#include "platform/sodium_start.h"

namespace quill::league {
namespace {

// libsodium's C API takes unsigned char pointers; this views the same bytes without copying them.
const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

KeyPair MakeKeyPair() {
  StartSodium();
  KeyPair pair;
  pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
  pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
  crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                      reinterpret_cast<unsigned char*>(pair.secretKey.data()));
  return pair;
}

std::string Sign(std::string_view message, const std::string& secretKey) {
  StartSodium();
  std::string signature(crypto_sign_BYTES, '\0');
  // A secret key of the wrong length gives an empty string instead of a signature.
  if (secretKey.size() != crypto_sign_SECRETKEYBYTES) return "";
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, Bytes(message),
                       message.size(), Bytes(secretKey));
  return signature;
}

bool Verify(std::string_view message, std::string_view signature, std::string_view publicKey) {
  StartSodium();
  if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
    return false;
  return crypto_sign_verify_detached(Bytes(signature), Bytes(message), message.size(),
                                     Bytes(publicKey)) == 0;
}

std::string ToBase64(std::string_view bytes) {
  return quill::ToBase64(bytes, Base64Alphabet::kStandard);
}

std::optional<std::string> FromBase64(std::string_view text, size_t size) {
  auto bytes = quill::FromBase64(text, Base64Alphabet::kStandard);
  // A decode of the wrong length is refused, so a truncated key or signature is never returned.
  if (!bytes || bytes->size() != size) return std::nullopt;
  return bytes;
}

}  // namespace quill::league
