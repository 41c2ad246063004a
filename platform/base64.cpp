// Base64 through libsodium (see base64.h).
#include "platform/base64.h"

#include <sodium.h>

namespace quill {
namespace {

int Variant(Base64Alphabet alphabet) {
  return alphabet == Base64Alphabet::kStandard ? sodium_base64_VARIANT_ORIGINAL
                                               : sodium_base64_VARIANT_URLSAFE_NO_PADDING;
}

}  // namespace

std::string ToBase64(std::string_view bytes, Base64Alphabet alphabet) {
  const int variant = Variant(alphabet);
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), variant);
  text.pop_back();  // the terminating NUL
  return text;
}

std::optional<std::string> FromBase64(std::string_view text, Base64Alphabet alphabet) {
  // Four characters carry at most three bytes, so this is room enough for any text.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  size_t length = 0;
  const char* end = nullptr;
  // Without characters to ignore, libsodium stops at the first one outside the alphabet: the
  // text is good only when it read all of it.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, &end, Variant(alphabet)) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  bytes.resize(length);
  return bytes;
}

}  // namespace quill
