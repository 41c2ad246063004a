// A board's score packet: the running totals of its detectives on one league day, signed with
// the board's key. Written at the day's maintenance (and by qleague send), and passed on
// unchanged by the hubs between boards.
//
//   QUILLMOOR SCORES 2               or 1: the first version, without the lines marked 2
//   league <league name>
//   board <address>
//   day <YYYY-MM-DD>                 the league day (UTC) it was written on
//   revision <n>                     1.., raised by the board for every packet it writes
//   files <64 hex digits>            SHA-256 of the game files that make the cases
//   detective <points>|<solved>|<murdered>|<rank>|<name>     0..50 lines
//   holds <YYYY-MM-DD> <address>=<revision> ...   (2) the latest packet the board held of each
//                                    other member when it wrote this one, one line per day
//                                    (at most 1000 in all)
//   <other key> ...                  (2) a line of a later program (keys of lower-case letters
//                                    and "-") after the heading lines: kept, otherwise skipped
//   signature <base64>               Ed25519 by the board's key of every byte above
//
// Points are decimal text as the register holds them without blanks ("120", "-25", "99.5",
// ".5"); solved and murdered are whole numbers 0..9999; the rank is the title for the points;
// the name, last so it may hold "|", is the detective's name (never the board user's). Lines
// end in CR LF (LF is read too). A detective is known in the league by board and name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/ftn_address.h"

namespace quill::league {

inline constexpr size_t kMostDetectives = 50;
inline constexpr size_t kLongestDetectiveName = 20;

struct DetectiveScore {
  std::string points;
  long solved = 0;
  long murdered = 0;
  std::string rank;
  std::string name;

  friend bool operator==(const DetectiveScore&, const DetectiveScore&) = default;
};

/// A "holds" line: the latest packet of `board` the writing board held.
struct Holding {
  FtnAddress board;
  std::string day;
  long revision = 0;

  friend bool operator==(const Holding&, const Holding&) = default;
};

inline constexpr size_t kMostHoldings = 1000;

struct ScorePacket {
  int version = 1;
  std::string league;
  FtnAddress board;
  std::string day;  ///< YYYY-MM-DD
  long revision = 0;
  std::string filesDigest;
  std::vector<DetectiveScore> detectives;
  std::vector<Holding> holdings;        ///< version 2
  std::vector<std::string> laterLines;  ///< lines of a later program, as they were written

  friend bool operator==(const ScorePacket&, const ScorePacket&) = default;
};

/// The packet's text up to its signature line.
std::string PacketBody(const ScorePacket& packet);

/// The whole packet file, signed with the board's secret key.
std::string SignedPacket(const ScorePacket& packet, const std::string& secretKey);

/// A packet read from bytes, with what its signature covers; the signature is not checked here
/// (the reader does not know the board's key until it has read the board's address).
struct PacketReading {
  ScorePacket packet;
  std::string body;
  std::string signature;
};

/// Reads a packet; gives nothing and a one-line fault for anything that is not a whole packet.
std::optional<PacketReading> ReadPacket(std::string_view bytes, std::string& fault);

/// The version of a packet of a newer program (above the newest this one reads), else nothing.
std::optional<long> NewerPacketVersion(std::string_view bytes);

/// True when the reading's signature is `publicKey`'s.
bool SignedBy(const PacketReading& reading, std::string_view publicKey);

/// Decimal text the packet accepts as points: an optional "-", then up to 9 digits with up to 3
/// after a point ("120", "-25", "99.5", ".5").
bool IsPointsText(std::string_view text);

/// "1 detective", "3 detectives": how logs and the standings count a packet's detectives.
std::string DetectiveCount(const ScorePacket& packet);

/// The packet's file name: "qm-<zone>-<net>-<node>-<point>-<YYYYMMDD>-<revision>.qsp".
std::string PacketFileName(const ScorePacket& packet);

/// True for a name PacketFileName could give, with "-<8 hex digits>" before the extension for a
/// second packet of the same revision, and with the extension's last letters changed or ".<n>"
/// appended, as mailers (binkd the latter) rename a second file of one name (how the inbound's
/// packets are told apart from everything else the mailer keeps there).
bool IsPacketFileName(std::string_view name);

}  // namespace quill::league
