// The addresses a board's callers may come from: single addresses and networks
// ("127.0.0.1", "10.0.0.0/8", "::1", "fd00::/8").
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quill {

struct AddressRule {
  bool v6 = false;
  std::array<std::uint8_t, 16> bytes{};
  int prefix = 0;  ///< leading bits that must match
};

/// Reads one rule; nothing when it is not an address or network.
std::optional<AddressRule> ParseAddressRule(const std::string& text);

/// The part of an address that counts as one caller in the server's limits: an IPv6 address's
/// /64 network (one home or host is given a whole /64, so its addresses are one caller's), an
/// IPv4 address whole ("::ffff:" IPv4 addresses as IPv4). Text that is no address stays as it is.
std::string CountedAddress(const std::string& address);

/// Whether the numeric address `address` falls under the rule.
bool AddressMatches(const AddressRule& rule, const std::string& address);

}  // namespace quill
