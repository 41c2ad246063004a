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

/// Whether the numeric address `address` falls under the rule.
bool AddressMatches(const AddressRule& rule, const std::string& address);

}  // namespace quill
