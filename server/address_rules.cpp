// Address rules of a board's entry (see address_rules.h).
#include "server/address_rules.h"

#include <arpa/inet.h>

#include <algorithm>

namespace quill {
namespace {

// The address's bytes and family; false when the text is no numeric address.
bool AddressBytes(const std::string& text, bool& v6, std::array<std::uint8_t, 16>& bytes) {
  // Zeroed so an IPv4 address leaves bytes 4 to 15 at zero.
  bytes.fill(0);
  if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) {
    v6 = false;
    return true;
  }
  if (inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1) {
    v6 = true;
    return true;
  }
  return false;
}

}  // namespace

std::optional<AddressRule> ParseAddressRule(const std::string& text) {
  AddressRule rule;
  const size_t slash = text.find('/');
  // With no slash, substr(0, npos) takes the whole text, and the prefix stays at the family's full
  // width.
  if (!AddressBytes(text.substr(0, slash), rule.v6, rule.bytes)) return std::nullopt;
  const int bits = rule.v6 ? 128 : 32;
  rule.prefix = bits;
  if (slash != std::string::npos) {
    const std::string digits = text.substr(slash + 1);
    // Three digits at most keep stoi in range; leading zeros are taken, so "/008" means 8.
    if (digits.empty() || digits.size() > 3 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    rule.prefix = std::stoi(digits);
    if (rule.prefix > bits) return std::nullopt;
  }
  return rule;
}

std::string CountedAddress(const std::string& address) {
  bool v6 = false;
  std::array<std::uint8_t, 16> bytes;
  if (!AddressBytes(address, v6, bytes) || !v6) return address;
  // The "::ffff:" form: ten zero bytes, then two 0xff bytes, then the IPv4 address in the last
  // four.
  const bool mappedV4 = std::all_of(bytes.begin(), bytes.begin() + 10, [](auto b) { return b == 0; }) &&
                        bytes[10] == 0xff && bytes[11] == 0xff;
  char text[INET6_ADDRSTRLEN] = {};
  if (mappedV4) {
    inet_ntop(AF_INET, bytes.data() + 12, text, sizeof text);
    return text;
  }
  // Keeps the first 8 bytes: "2001:db8:1:2:3:4:5:6" becomes "2001:db8:1:2::/64".
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  inet_ntop(AF_INET6, bytes.data(), text, sizeof text);
  return std::string(text) + "/64";
}

bool AddressMatches(const AddressRule& rule, const std::string& address) {
  bool v6 = false;
  std::array<std::uint8_t, 16> bytes;
  if (!AddressBytes(address, v6, bytes) || v6 != rule.v6) return false;
  for (int bit = 0; bit < rule.prefix; ++bit) {
    const int mask = 0x80 >> (bit % 8);
    if ((bytes[bit / 8] & mask) != (rule.bytes[bit / 8] & mask)) return false;
  }
  return true;
}

}  // namespace quill
