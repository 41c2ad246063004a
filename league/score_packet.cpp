/*
 * Turns a ScorePacket into its signed text and back. PacketBody writes the heading lines in a
 * fixed order, then the detectives and, for version 2, the holds and kept later lines;
 * SignedPacket appends the signature. ReadPacket splits the signed text, requires the five
 * headings first and in order, then sorts the remaining lines into holdings, later lines and
 * detectives. It returns the body and signature so SignedBy can check them once the caller knows
 * the board's key. PacketFileName and IsPacketFileName give and recognise packet file names.
 */
#include "league/score_packet.h"

#include <algorithm>
#include <regex>

#include "league/signed_text.h"
#include "league/signing.h"

namespace quill::league {
namespace {

constexpr std::string_view kHeader = "QUILLMOOR SCORES";
constexpr long kHighestRevision = 999999999;
constexpr long kHighestCount = 9999;
constexpr size_t kLongestRank = 13;

// "<points>|<solved>|<murdered>|<rank>|<name>"
std::optional<DetectiveScore> ReadDetective(std::string_view value) {
  std::string_view fields[4];
  // Four bar-separated fields are cut off; whatever follows the fourth bar is the name, so
  // "120|3|1|Inspector|A|B" yields the name "A|B".
  for (std::string_view& field : fields) {
    const size_t bar = value.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    field = value.substr(0, bar);
    value.remove_prefix(bar + 1);
  }
  DetectiveScore score;
  const auto solved = ParseCount(fields[1], kHighestCount);
  const auto murdered = ParseCount(fields[2], kHighestCount);
  if (!IsPointsText(fields[0]) || !solved || !murdered || !IsNameText(fields[3], kLongestRank) ||
      !IsNameText(value, kLongestDetectiveName)) {
    return std::nullopt;
  }
  score.points = fields[0];
  score.solved = *solved;
  score.murdered = *murdered;
  score.rank = fields[3];
  score.name = value;
  return score;
}

// "<YYYY-MM-DD> <address>=<revision> ..." added to `holdings`.
bool ReadHoldings(std::string_view value, std::vector<Holding>& holdings) {
  const size_t blank = value.find(' ');
  if (blank == std::string_view::npos || !IsDayText(value.substr(0, blank))) return false;
  const std::string day(value.substr(0, blank));
  // Holdings gather across every holds line, so a day seen on an earlier line rejects this one,
  // and kMostHoldings bounds all lines together.
  for (const Holding& held : holdings)
    if (held.day == day) return false;  // one line per day
  value.remove_prefix(blank + 1);
  while (!value.empty()) {
    // Items are split on single blanks; two blanks in a row make an empty item without '=', which
    // fails the line.
    const size_t end = std::min(value.find(' '), value.size());
    const std::string_view item = value.substr(0, end);
    const size_t equals = item.find('=');
    if (equals == std::string_view::npos || holdings.size() == kMostHoldings) return false;
    const auto board = ParseFtnAddress(item.substr(0, equals));
    const auto revision = ParseCount(item.substr(equals + 1), kHighestRevision);
    // Revision 0 is refused here as in the revision heading, since revisions start at 1.
    if (!board || !revision || *revision == 0) return false;
    holdings.push_back(Holding{*board, day, *revision});
    value.remove_prefix(end == value.size() ? end : end + 1);
  }
  return true;
}

}  // namespace

bool IsPointsText(std::string_view text) {
  // Accepts "120", "-25", "99.5" and ".5"; refuses "+5", "5." and more than three decimals. The
  // regex is built once, on first use.
  static const std::regex pattern("-?([0-9]{1,9}(\\.[0-9]{1,3})?|\\.[0-9]{1,3})");
  return std::regex_match(text.begin(), text.end(), pattern);
}

std::string PacketBody(const ScorePacket& packet) {
  std::string body = HeaderLine(kHeader, packet.version) + "\r\n";
  body += "league " + packet.league + "\r\n";
  body += "board " + FormatFtnAddress(packet.board) + "\r\n";
  body += "day " + packet.day + "\r\n";
  body += "revision " + std::to_string(packet.revision) + "\r\n";
  body += "files " + packet.filesDigest + "\r\n";
  for (const DetectiveScore& d : packet.detectives) {
    body += "detective " + d.points + "|" + std::to_string(d.solved) + "|" +
            std::to_string(d.murdered) + "|" + d.rank + "|" + d.name + "\r\n";
  }
  // A version 1 body leaves out holdings and later lines even when the struct has them.
  if (packet.version >= 2) {
    // One line per day, in the order of the holdings' days.
    std::vector<std::string> days;
    // Days are listed in first-seen order, and each day's holdings are gathered onto one line even
    // when the vector interleaves days.
    for (const Holding& h : packet.holdings)
      if (std::find(days.begin(), days.end(), h.day) == days.end()) days.push_back(h.day);
    for (const std::string& day : days) {
      body += "holds " + day;
      for (const Holding& h : packet.holdings)
        if (h.day == day)
          body += " " + FormatFtnAddress(h.board) + "=" + std::to_string(h.revision);
      body += "\r\n";
    }
    for (const std::string& line : packet.laterLines) body += line + "\r\n";
  }
  return body;
}

std::string SignedPacket(const ScorePacket& packet, const std::string& secretKey) {
  return AppendSignature(PacketBody(packet), secretKey);
}

std::optional<PacketReading> ReadPacket(std::string_view bytes, std::string& fault) {
  const auto parts = SplitSignedText(bytes, kHeader, "packet", fault);
  if (!parts) return std::nullopt;
  PacketReading reading;
  ScorePacket& packet = reading.packet;
  packet.version = parts->version;
  // The heading lines come in this order, each once; then the detectives.
  const char* const headings[] = {"league", "board", "day", "revision", "files"};
  // Counts the headings seen; until it reaches five, every line must be the next heading, so a
  // repeated or reordered heading fails.
  size_t index = 0;
  for (const KeyedLine& line : parts->lines) {
    auto fail = [&fault, &line](const char* why) {
      fault = "line \"" + std::string(line.key) + "\": " + why;
      return std::nullopt;
    };
    if (index < std::size(headings)) {
      if (line.key != headings[index]) return fail("out of order or unknown");
      ++index;
      if (line.key == "league") {
        if (!IsNameText(line.value, kLongestLeagueName)) return fail("not a league name");
        packet.league = line.value;
      } else if (line.key == "board") {
        const auto address = ParseFtnAddress(line.value);
        if (!address) return fail("not an address");
        packet.board = *address;
      } else if (line.key == "day") {
        if (!IsDayText(line.value)) return fail("not a day YYYY-MM-DD");
        packet.day = line.value;
      } else if (line.key == "revision") {
        const auto revision = ParseCount(line.value, kHighestRevision);
        if (!revision || *revision == 0) return fail("not a revision number");
        packet.revision = *revision;
      } else if (!IsDigestText(line.value)) {
        return fail("not a digest");
      } else {
        packet.filesDigest = line.value;
      }
      continue;
    }
    // In version 1 a holds line falls through to the detective check and fails as unknown.
    if (packet.version >= 2 && line.key == "holds") {
      if (!ReadHoldings(line.value, packet.holdings))
        return fail("not a day and up to 1000 address=revision");
      continue;
    }
    // Kept as "key value" so PacketBody writes it back. Detective lines go on to be parsed, and a
    // heading key seen again fails as unknown.
    if (packet.version >= 2 && line.key != "detective" && IsLaterKey(line.key) &&
        std::find(std::begin(headings), std::end(headings), line.key) == std::end(headings)) {
      packet.laterLines.push_back(std::string(line.key) + " " + std::string(line.value));
      continue;
    }
    if (line.key != "detective") return fail("unknown");
    // Checked before parsing, so the 51st detective line fails whatever it holds.
    if (packet.detectives.size() == kMostDetectives) return fail("more than 50 detectives");
    const auto score = ReadDetective(line.value);
    if (!score) return fail("not points|solved|murdered|rank|name");
    packet.detectives.push_back(*score);
  }
  // Catches bytes that end before all five headings have appeared.
  if (index < std::size(headings)) {
    fault = "a heading line is missing";
    return std::nullopt;
  }
  reading.body = parts->body;
  reading.signature = parts->signature;
  return reading;
}

std::optional<long> NewerPacketVersion(std::string_view bytes) {
  return NewerVersionOf(bytes, kHeader);
}

bool SignedBy(const PacketReading& reading, std::string_view publicKey) {
  return Verify(reading.body, reading.signature, publicKey);
}

std::string DetectiveCount(const ScorePacket& packet) {
  const size_t count = packet.detectives.size();
  // Singular only for exactly one: 0 gives "0 detectives".
  return std::to_string(count) + (count == 1 ? " detective" : " detectives");
}

std::string PacketFileName(const ScorePacket& packet) {
  std::string day = packet.day;
  // "YYYY-MM-DD" becomes "YYYYMMDD", the eight digits IsPacketFileName expects.
  std::erase(day, '-');
  return "qm-" + AddressFileTag(packet.board) + "-" + day + "-" + std::to_string(packet.revision) +
         ".qsp";
}

bool IsPacketFileName(std::string_view name) {
  // Beyond PacketFileName's own form, it accepts a "-" and eight lower-case hex digits before the
  // extension, any two lower-case letters or digits after ".q", and a trailing "." with up to four
  // digits; upper-case names are refused.
  static const std::regex pattern(
      "qm-[0-9]{1,5}-[0-9]{1,5}-[0-9]{1,5}-[0-9]{1,5}-[0-9]{8}-[0-9]{1,9}(-[0-9a-f]{8})?\\.q[a-z0-"
      "9]{2}(\\.[0-9]{1,4})?");
  return std::regex_match(name.begin(), name.end(), pattern);
}

}  // namespace quill::league
