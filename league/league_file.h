// The league file: the same file on every member board, made and signed by the league's keeper.
//
//   QUILLMOOR LEAGUE 1
//   name <league name>                       1..40 bytes
//   revision <n>                             1.., raised by the keeper for every new file
//   start <YYYY-MM-DD>                       the first league day; league days are UTC dates
//   keeper <address> <base64 public key>     whose key signs this file and the next one
//   member <address> <base64 public key> <board name>    one line per board, 1..60 boards
//   signature <base64>                       Ed25519 by the keeper's key of every byte above
//
// Lines end in CR LF (LF is read too). A member board checks a new file against the keeper of
// the file it holds (same league name, higher revision, the held keeper's signature); the first
// file a board joins with is checked against its own keeper line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/ftn_address.h"

namespace quill::league {

inline constexpr size_t kLongestLeagueName = 40;
inline constexpr size_t kLongestBoardName = 40;
inline constexpr size_t kMostMembers = 60;

struct Member {
  FtnAddress address;
  std::string publicKey;  ///< raw bytes
  std::string boardName;
};

struct LeagueFile {
  std::string name;
  long revision = 0;
  std::string start;  ///< YYYY-MM-DD
  FtnAddress keeperAddress;
  std::string keeperKey;  ///< raw bytes
  std::vector<Member> members;

  /// The member with this address, or null.
  const Member* FindMember(const FtnAddress& address) const;
};

/// Reads a league file and checks it is signed by its own keeper line. Gives nothing and a
/// fault (one line of text) for anything else.
std::optional<LeagueFile> ReadLeagueFile(std::string_view text, std::string& fault);

/// The unsigned text of a league file (every line up to the signature).
std::string LeagueFileBody(const LeagueFile& league);

/// Whether `next` may replace `held`: the same league, a higher revision, and signed (as
/// ReadLeagueFile already checked) by `held`'s keeper key. The fault says why not.
bool MayReplace(const LeagueFile& held, const LeagueFile& next, std::string& fault);

}  // namespace quill::league
