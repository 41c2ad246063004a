#include "league/league_file.h"

#include <set>

#include "league/signed_text.h"
#include "league/signing.h"

namespace quill::league {
namespace {

constexpr std::string_view kHeader = "QUILLMOOR LEAGUE 1";
constexpr long kHighestRevision = 999999999;

// "<address> <base64 key>" and what follows it.
bool ReadAddressAndKey(std::string_view value, FtnAddress& address, std::string& key,
                       std::string_view& rest) {
  const size_t first = value.find(' ');
  if (first == std::string_view::npos) return false;
  const auto parsed = ParseFtnAddress(value.substr(0, first));
  const size_t second = value.find(' ', first + 1);
  const std::string_view keyText = value.substr(
      first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
  const auto decoded = FromBase64(keyText, kPublicKeyBytes);
  if (!parsed || !decoded) return false;
  address = *parsed;
  key = *decoded;
  rest = second == std::string_view::npos ? std::string_view{} : value.substr(second + 1);
  return true;
}

}  // namespace

const Member* LeagueFile::FindMember(const FtnAddress& address) const {
  for (const Member& member : members)
    if (member.address == address) return &member;
  return nullptr;
}

std::optional<LeagueFile> ReadLeagueFile(std::string_view text, std::string& fault) {
  const auto parts = SplitSignedText(text, kHeader, fault);
  if (!parts) return std::nullopt;
  LeagueFile league;
  bool haveName = false, haveRevision = false, haveStart = false, haveKeeper = false;
  std::set<FtnAddress> addresses;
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
      if (!addresses.insert(member.address).second) return fail("the address is listed twice");
      if (league.members.size() == kMostMembers) return fail("more than 60 members");
      member.boardName = name;
      league.members.push_back(std::move(member));
    } else {
      return fail("unknown or repeated");
    }
  }
  if (!haveName || !haveRevision || !haveStart || !haveKeeper || league.members.empty()) {
    fault = "name, revision, start, keeper and a member are all needed";
    return std::nullopt;
  }
  if (!Verify(parts->body, parts->signature, league.keeperKey)) {
    fault = "the signature is not the keeper's";
    return std::nullopt;
  }
  return league;
}

std::string LeagueFileBody(const LeagueFile& league) {
  std::string body = std::string(kHeader) + "\r\n";
  body += "name " + league.name + "\r\n";
  body += "revision " + std::to_string(league.revision) + "\r\n";
  body += "start " + league.start + "\r\n";
  body += "keeper " + FormatFtnAddress(league.keeperAddress) + " " + ToBase64(league.keeperKey) +
          "\r\n";
  for (const Member& member : league.members) {
    body += "member " + FormatFtnAddress(member.address) + " " + ToBase64(member.publicKey) + " " +
            member.boardName + "\r\n";
  }
  return body;
}

bool MayReplace(const LeagueFile& held, const LeagueFile& next, std::string& fault) {
  if (next.name != held.name) {
    fault = "another league (\"" + next.name + "\")";
    return false;
  }
  if (next.revision <= held.revision) {
    fault = "revision " + std::to_string(next.revision) + " is not newer than the held " +
            std::to_string(held.revision);
    return false;
  }
  // The new file names its keeper and was checked against that key; only the held keeper may
  // hand the league on, so the two keys must be the same or the new file re-signed by the old.
  if (next.keeperKey != held.keeperKey) {
    fault = "not signed by the keeper of the held league file";
    return false;
  }
  return true;
}

}  // namespace quill::league
