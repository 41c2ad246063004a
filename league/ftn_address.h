// A board's FidoNet address (zone:net/node[.point]) and where a BinkleyTerm-style outbound, as
// binkd and other mailers keep it, holds the flow files and busy flags of that address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quill::league {

struct FtnAddress {
  int zone = 0;
  int net = 0;
  int node = 0;
  int point = 0;

  friend bool operator==(const FtnAddress&, const FtnAddress&) = default;
  friend auto operator<=>(const FtnAddress&, const FtnAddress&) = default;
};

/// Reads "zone:net/node" or "zone:net/node.point" (zone 1..32767, net and node 0..32767, point
/// 0..32767); anything else, such as a domain ("@fidonet"), gives nothing.
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);

/// "zone:net/node", with ".point" when the point is not 0.
std::string FormatFtnAddress(const FtnAddress& address);

/// The address as a file-name part: "zone-net-node-point".
std::string AddressFileTag(const FtnAddress& address);

/// The address of a file-name part AddressFileTag wrote; nothing for any other text.
std::optional<FtnAddress> AddressOfFileTag(std::string_view tag);

/// Where the outbound keeps the files of `address`, without the extension: "<outbound>/nnnnnnnn"
/// (net and node as four lower-case hexadecimal digits each) in the outbound of the default zone,
/// "<outbound>.zzz/..." (three hexadecimal digits) for another zone, and
/// ".../nnnnnnnn.pnt/0000pppp" for a point. `outbound` is the default zone's folder.
std::string OutboundStem(const std::string& outbound, int defaultZone, const FtnAddress& address);

}  // namespace quill::league
