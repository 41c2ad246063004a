/*
 * Parses, formats and converts FidoNet addresses, and builds the outbound path stem of an address.
 * ParseFtnAddress reads each part with ReadNumber, which consumes the digits up to a separator.
 * AddressOfFileTag reuses that parser by turning the tag's first three dashes into ':', '/' and
 * '.', then keeps the result only if AddressFileTag writes the same tag back. OutboundStem uses
 * Hex for its fixed-width lower-case digits.
 */
#include "league/ftn_address.h"

#include <charconv>
#include <cstdio>

namespace quill::league {
namespace {

constexpr int kLargestNumber = 32767;

// Reads the digits up to `stop` (or the end) and moves past them and the stop character.
bool ReadNumber(std::string_view& text, char stop, int& value) {
  const size_t end = stop == '\0' ? text.size() : text.find(stop);
  // More than five digits are refused before conversion, so from_chars cannot overflow an int; a
  // part of up to 99999 then fails the kLargestNumber check. An empty part such as "2:/10" fails
  // on end == 0.
  if (end == std::string_view::npos || end == 0 || end > 5) return false;
  const std::string_view digits = text.substr(0, end);
  for (const char c : digits)
    if (c < '0' || c > '9') return false;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (value > kLargestNumber) return false;
  // With no stop character the digits reach the end, so there is no separator to skip.
  text.remove_prefix(stop == '\0' ? end : end + 1);
  return true;
}

std::string Hex(int value, int width) {
  char text[16];
  // The width is a minimum: net 5020 with width 4 gives "139c", and a zone above 0xfff gives four
  // digits, not three.
  std::snprintf(text, sizeof text, "%0*x", width, static_cast<unsigned>(value));
  return text;
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  FtnAddress address;
  if (!ReadNumber(text, ':', address.zone) || address.zone == 0) return std::nullopt;
  if (!ReadNumber(text, '/', address.net)) return std::nullopt;
  // A dot anywhere after the net selects the point form, as in "2:5020/10.3".
  if (text.find('.') != std::string_view::npos) {
    if (!ReadNumber(text, '.', address.node) || !ReadNumber(text, '\0', address.point))
      return std::nullopt;
  } else if (!ReadNumber(text, '\0', address.node)) {
    return std::nullopt;
  }
  if (!text.empty()) return std::nullopt;
  return address;
}

std::string FormatFtnAddress(const FtnAddress& a) {
  std::string text =
      std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
  // Point 0 is left out, so "2:5020/10.0" parses and then formats as "2:5020/10".
  if (a.point != 0) text += "." + std::to_string(a.point);
  return text;
}

std::string AddressFileTag(const FtnAddress& a) {
  return std::to_string(a.zone) + "-" + std::to_string(a.net) + "-" + std::to_string(a.node) + "-" +
         std::to_string(a.point);
}

std::optional<FtnAddress> AddressOfFileTag(std::string_view tag) {
  std::string text(tag);
  // The dashes are replaced in order, so "2-5020-10-3" becomes "2:5020/10.3".
  for (const char* mark : {":", "/", "."}) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos) return std::nullopt;
    text[dash] = *mark;
  }
  const auto address = ParseFtnAddress(text);
  // The round trip rejects tags AddressFileTag never writes, such as "02-5020-10-3", because the
  // formatted tag would read "2-...".
  if (!address || AddressFileTag(*address) != tag) return std::nullopt;
  return address;
}

std::string OutboundStem(const std::string& outbound, int defaultZone, const FtnAddress& address) {
  std::string folder = outbound;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // With default zone 2, an address in zone 1 goes to "<outbound>.001".
  if (address.zone != defaultZone) folder += "." + Hex(address.zone, 3);
  const std::string netNode = Hex(address.net, 4) + Hex(address.node, 4);
  // Point 3 of 2:5020/10 gives "<outbound>/139c000a.pnt/00000003".
  if (address.point != 0) return folder + "/" + netNode + ".pnt/" + Hex(address.point, 8);
  return folder + "/" + netNode;
}

}  // namespace quill::league
