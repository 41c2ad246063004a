/*
 * Reads, writes and compares signed league files. ReadLeagueFile splits the text with
 * SplitSignedText, fills a LeagueFile line by line, and reads "uplink" lines only once every
 * member is known. It then checks that uplink chains end, that the required lines are present, and
 * finally that the signature matches the keeper key the file itself names. LeagueFileBody writes
 * the lines back in a fixed order, and MayReplace decides whether a newer file may take a held
 * one's place.
 */
#include "league/league_file.h"

#include <set>

#include "league/signed_text.h"
#include "league/signing.h"

namespace quill::league {
namespace {

constexpr std::string_view kHeader = "QUILLMOOR LEAGUE";
// Revisions are read as counts from 1 up to this bound; zero is refused separately.
constexpr long kHighestRevision = 999999999;

// "<address> <base64 key>" and what follows it.
bool ReadAddressAndKey(std::string_view value, FtnAddress& address, std::string& key,
                       std::string_view& rest) {
  // For "1:2/3 <key> Board Name", the address comes from before the first space, the key from
  // between the first and second space, and `rest` becomes "Board Name"; with no second space,
  // `rest` is empty.
  const size_t first = value.find(' ');
  if (first == std::string_view::npos) return false;
  const auto parsed = ParseFtnAddress(value.substr(0, first));
  const size_t second = value.find(' ', first + 1);
  const std::string_view keyText = value.substr(
      first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
  const auto decoded = FromBase64(keyText, kPublicKeyBytes);
  // Both the address and the key are parsed before any output is set, so a failed line leaves the
  // outputs untouched.
  if (!parsed || !decoded) return false;
  address = *parsed;
  key = *decoded;
  rest = second == std::string_view::npos ? std::string_view{} : value.substr(second + 1);
  return true;
}

// A hub's chain of uplinks ends in the top mesh: no member is its own hub, however far round.
bool UplinksEnd(const LeagueFile& league, std::string& fault) {
  for (const Member& member : league.members) {
    const Member* hub = &member;
    // A chain with more steps than there are members must revisit one, so it is a loop: with A's
    // hub B and B's hub A, step 2 equals the 2 members and fails. FindMember never returns null
    // here because ReadUplink admits only member hubs.
    for (size_t steps = 0; hub->uplink; ++steps) {
      if (steps == league.members.size()) {
        fault = "line \"uplink\": " + FormatFtnAddress(member.address) + " is its own hub's hub";
        return false;
      }
      hub = league.FindMember(*hub->uplink);
    }
  }
  return true;
}

// "uplink <member> <hub>", both members of the league.
bool ReadUplink(LeagueFile& league, std::string_view value, std::string& fault) {
  // With no space, the member parse gets the whole value and the hub is empty, so the line is
  // refused.
  const size_t blank = value.find(' ');
  const auto member = ParseFtnAddress(value.substr(0, blank));
  const auto hub =
      blank == std::string_view::npos ? std::nullopt : ParseFtnAddress(value.substr(blank + 1));
  if (!member || !hub) {
    fault = "not a member's address and its hub's";
    return false;
  }
  for (Member& listed : league.members) {
    if (listed.address != *member) continue;
    // A member may have only one uplink line.
    if (listed.uplink) {
      fault = FormatFtnAddress(*member) + " has two";
      return false;
    }
    // The hub must be a listed member other than the member itself.
    if (*hub == *member || !league.FindMember(*hub)) {
      fault = "the hub " + FormatFtnAddress(*hub) + " is not another member";
      return false;
    }
    listed.uplink = *hub;
    return true;
  }
  fault = FormatFtnAddress(*member) + " is not a member";
  return false;
}

}  // namespace

const Member* LeagueFile::FindMember(const FtnAddress& address) const {
  for (const Member& member : members)
    if (member.address == address) return &member;
  return nullptr;
}

std::optional<LeagueFile> ReadLeagueFile(std::string_view text, std::string& fault) {
  const auto parts = SplitSignedText(text, kHeader, "league file", fault, kMostLeagueFileBytes);
  if (!parts) return std::nullopt;
  LeagueFile league;
  league.version = parts->version;
  // Version 2 files allow more members and the "packets", "uplink", "cokeeper" and "files" lines;
  // version 1 files reject those keys as unknown.
  const bool second = league.version >= 2;
  const size_t mostMembers = second ? kMostMembers : kMostMembersOfVersion1;
  bool haveName = false, haveRevision = false, haveStart = false, haveKeeper = false,
       havePackets = false;
  std::set<FtnAddress> addresses;
  std::vector<std::string_view> uplinks;
  // Each single-valued key is accepted once; a repeat falls through to "unknown or repeated".
  for (const KeyedLine& line : parts->lines) {
    auto fail = [&fault, &line](const std::string& why) {
      fault = "line \"" + std::string(line.key) + "\": " + why;
      return std::nullopt;
    };
    if (line.key == "name" && !haveName) {
      if (!IsNameText(line.value, kLongestLeagueName)) return fail("not a league name");
      league.name = line.value;
      haveName = true;
    } else if (line.key == "revision" && !haveRevision) {
      const auto revision = ParseCount(line.value, kHighestRevision);
      if (!revision || *revision == 0) return fail("not a revision number");
      league.revision = *revision;
      haveRevision = true;
    } else if (line.key == "start" && !haveStart) {
      if (!IsDayText(line.value)) return fail("not a day YYYY-MM-DD");
      league.start = line.value;
      haveStart = true;
    } else if (line.key == "keeper" && !haveKeeper) {
      std::string_view rest;
      if (!ReadAddressAndKey(line.value, league.keeperAddress, league.keeperKey, rest) ||
          !rest.empty()) {
        return fail("not an address and a key");
      }
      haveKeeper = true;
    } else if (line.key == "member") {
      Member member;
      std::string_view name;
      if (!ReadAddressAndKey(line.value, member.address, member.publicKey, name))
        return fail("not an address and a key");
      if (!IsNameText(name, kLongestBoardName)) return fail("not a board name");
      // Duplicate member addresses are refused before the member count is checked, and the count
      // is checked before the member is added.
      if (!addresses.insert(member.address).second) return fail("the address is listed twice");
      if (league.members.size() == mostMembers)
        return fail("more than " + std::to_string(mostMembers) + " members");
      member.boardName = name;
      league.members.push_back(std::move(member));
    } else if (second && line.key == "packets" && !havePackets) {
      const auto version = ParseCount(line.value, kNewestVersion);
      if (!version || *version == 0) return fail("not a packet version this program writes");
      league.packetVersion = static_cast<int>(*version);
      havePackets = true;
    } else if (second && line.key == "uplink") {
      uplinks.push_back(line.value);  // read once every member is known
    } else if (second && line.key == "cokeeper") {
      Cokeeper cokeeper;
      std::string_view rest;
      if (!ReadAddressAndKey(line.value, cokeeper.address, cokeeper.publicKey, rest) ||
          !rest.empty())
        return fail("not an address and a key");
      if (league.cokeepers.size() == kMostCokeepers)
        return fail("more than " + std::to_string(kMostCokeepers));
      league.cokeepers.push_back(std::move(cokeeper));
    } else if (second && line.key == "files") {
      if (!IsDigestText(line.value)) return fail("not a digest of 64 hexadecimal digits");
      if (league.files.size() == kMostAcceptedFiles)
        return fail("more than " + std::to_string(kMostAcceptedFiles));
      league.files.push_back(std::string(line.value));
    } else if (second && IsLaterKey(line.key) && line.key != "name" && line.key != "revision" &&
               line.key != "start" && line.key != "keeper" && line.key != "packets") {
      league.laterLines.push_back(std::string(line.key) + " " + std::string(line.value));
    } else {
      return fail("unknown or repeated");
    }
  }
  for (const std::string_view value : uplinks) {
    std::string why;
    if (!ReadUplink(league, value, why)) {
      fault = "line \"uplink\": " + why;
      return std::nullopt;
    }
  }
  if (!UplinksEnd(league, fault)) return std::nullopt;
  // The required lines are checked only after every line is read, since they may come in any
  // order.
  if (!haveName || !haveRevision || !haveStart || !haveKeeper || league.members.empty()) {
    fault = "name, revision, start, keeper and a member are all needed";
    return std::nullopt;
  }
  // The signature is checked last, against the keeper key named in this same file; whether that
  // keeper may replace a held file is MayReplace's decision.
  if (!Verify(parts->body, parts->signature, league.keeperKey)) {
    fault = "the signature is not the keeper's";
    return std::nullopt;
  }
  return league;
}

std::optional<long> NewerLeagueFileVersion(std::string_view text) {
  return NewerVersionOf(text, kHeader);
}

std::string LeagueFileBody(const LeagueFile& league) {
  // Each line ends in "\r\n". Version-2 lines are written only for version 2 files, matching what
  // ReadLeagueFile accepts.
  std::string body = HeaderLine(kHeader, league.version) + "\r\n";
  body += "name " + league.name + "\r\n";
  body += "revision " + std::to_string(league.revision) + "\r\n";
  body += "start " + league.start + "\r\n";
  body += "keeper " + FormatFtnAddress(league.keeperAddress) + " " + ToBase64(league.keeperKey) +
          "\r\n";
  if (league.version >= 2) body += "packets " + std::to_string(league.packetVersion) + "\r\n";
  for (const Member& member : league.members) {
    body += "member " + FormatFtnAddress(member.address) + " " + ToBase64(member.publicKey) + " " +
            member.boardName + "\r\n";
  }
  // Uplinks are written after every member line, which suits the reader, since it resolves uplinks
  // only once all members are known.
  for (const Member& member : league.members) {
    if (member.uplink && league.version >= 2)
      body += "uplink " + FormatFtnAddress(member.address) + " " +
              FormatFtnAddress(*member.uplink) + "\r\n";
  }
  if (league.version >= 2) {
    for (const Cokeeper& cokeeper : league.cokeepers)
      body += "cokeeper " + FormatFtnAddress(cokeeper.address) + " " +
              ToBase64(cokeeper.publicKey) + "\r\n";
    for (const std::string& digest : league.files) body += "files " + digest + "\r\n";
  }
  for (const std::string& line : league.laterLines) body += line + "\r\n";
  return body;
}

bool MayReplace(const LeagueFile& held, const LeagueFile& next, std::string& fault) {
  if (next.name != held.name) {
    fault = "another league (\"" + next.name + "\")";
    return false;
  }
  // An equal revision is refused as well: with held revision 5, a file of revision 5 is refused
  // and one of revision 6 goes on to the key check.
  if (next.revision <= held.revision) {
    fault = "revision " + std::to_string(next.revision) + " is not newer than the held " +
            std::to_string(held.revision);
    return false;
  }
  // The new file names its keeper and was checked against that key: the held keeper, or one of
  // the held co-keepers (whose key stands in for a keeper whose machine is lost), may sign it.
  if (next.keeperKey == held.keeperKey) return true;
  for (const Cokeeper& cokeeper : held.cokeepers)
    if (next.keeperKey == cokeeper.publicKey) return true;
  fault = "not signed by the keeper or a co-keeper of the held league file";
  return false;
}

}  // namespace quill::league
