// The league file: the same file on every member board, made and signed by the league's keeper.
//
//   QUILLMOOR LEAGUE 2                       or 1: the first version, without the lines marked 2
//   name <league name>                       1..40 bytes
//   revision <n>                             1.., raised by the keeper for every new file
//   start <YYYY-MM-DD>                       the first league day; league days are UTC dates
//   keeper <address> <base64 public key>     whose key signs this file and the next one
//   packets <1|2>                        (2) the packet version members write; 1 when missing
//   member <address> <base64 public key> <board name>    one line per board: 1..60 boards in
//                                            version 1, 1..1000 in version 2
//   uplink <member> <hub>                (2) the member is reached through the hub (another
//                                            member); a member without one is in the top mesh
//   cokeeper <address> <base64 key>      (2) a key that may sign the next file as well as the
//                                            keeper's (a member's, or a spare kept offline); 0..8
//   files <64 hex digits>                (2) the digest of game files the league ranks (as
//                                            packets carry it); 0..8 lines, none: most boards'
//   <other key> ...                      (2) a line of a later program (keys of lower-case letters
//                                            and "-"): kept with the file, otherwise skipped
//   signature <base64>                       Ed25519 by the keeper's key of every byte above
//
// The lines may come in any order. Programs of version 2 written before co-keepers and pinned
// files kept "cokeeper" and "files" lines as a later program's and went on without them.
//
// Lines end in CR LF (LF is read too). A member board checks a new file against the keepers of
// the file it holds (same league name, higher revision, signed by the held keeper's key or one
// of the held co-keepers' keys, which then stands on the new file's keeper line); the first file
// a board joins with is checked against its own keeper line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/ftn_address.h"

namespace quill::league {

inline constexpr size_t kLongestBoardName = 40;
inline constexpr size_t kMostMembersOfVersion1 = 60;
inline constexpr size_t kMostMembers = 1000;
/// The most bytes of a league file (a thousand members with their uplinks and room to spare).
inline constexpr size_t kMostLeagueFileBytes = 256 * 1024;
/// The most co-keepers, and the most accepted game files, a league file names.
inline constexpr size_t kMostCokeepers = 8;
inline constexpr size_t kMostAcceptedFiles = 8;

struct Member {
  FtnAddress address;
  std::string publicKey;  ///< raw bytes
  std::string boardName;
  std::optional<FtnAddress> uplink;  ///< the hub it is reached through; none in the top mesh
};

/// A key that may sign the league's next file besides the keeper's.
struct Cokeeper {
  FtnAddress address;
  std::string publicKey;  ///< raw bytes
};

struct LeagueFile {
  int version = 1;
  int packetVersion = 1;  ///< the version of the packets members write
  std::string name;
  long revision = 0;
  std::string start;  ///< YYYY-MM-DD
  FtnAddress keeperAddress;
  std::string keeperKey;  ///< raw bytes
  std::vector<Member> members;
  std::vector<Cokeeper> cokeepers;      ///< version 2
  std::vector<std::string> files;       ///< version 2: digests of the game files ranked
  std::vector<std::string> laterLines;  ///< lines of a later program, as they were written

  /// The member with this address, or null.
  const Member* FindMember(const FtnAddress& address) const;
};

/// Reads a league file and checks it is signed by its own keeper line. Gives nothing and a
/// fault (one line of text) for anything else.
std::optional<LeagueFile> ReadLeagueFile(std::string_view text, std::string& fault);

/// The version of a league file of a newer program (above the newest this one reads), else
/// nothing.
std::optional<long> NewerLeagueFileVersion(std::string_view text);

/// The unsigned text of a league file (every line up to the signature).
std::string LeagueFileBody(const LeagueFile& league);

/// Whether `next` may replace `held`: the same league, a higher revision, and signed (as
/// ReadLeagueFile already checked) by `held`'s keeper key or one of its co-keepers' keys. The
/// fault says why not.
bool MayReplace(const LeagueFile& held, const LeagueFile& next, std::string& fault);

}  // namespace quill::league
