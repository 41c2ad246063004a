// One board's part in a league, as kept in its game directory:
//
//   league.cfg     this board's settings, lines "address <zone:net/node[.point]>",
//                  "outbound <folder>" (the mailer's BinkleyTerm-style outbound of this board's
//                  zone), "inbound <folder>" (where the mailer leaves received files) and,
//                  optionally, "replay send" (the league's mail is used on the replay clock too)
//   league/claim   which folder is the board ("qleague join" and "qleague claim" write it):
//                  a copy of the directory (another path or inode) leaves the mail alone
//   league.fil     the league file, as the keeper signed it
//   league.key     this board's Ed25519 secret key (base64), readable by the doors' user only
//   league.log     one line for every packet taken, refused or sent
//   league/held/   the packets taken (this board's own too), named by board, day and revision
//   league/refused/   inbound files refused, kept for the sysop to look at
//   league/newer   the latest file of a newer version than this program reads (status tells it)
//   league/outgoing/<zone-net-node-point>/   the copy of each packet for one member, which the
//                  mailer deletes once it has sent it
//   league.txt     the standings page the door shows; league.json the same for a web page
#pragma once

#include <optional>
#include <string>

#include "gamedir/game_directory.h"
#include "league/ftn_address.h"
#include "league/league_file.h"
#include "platform/clock.h"

namespace quill::league {

struct BoardSettings {
  FtnAddress address;
  std::string outbound;
  std::string inbound;
  bool replaySend = false;  ///< a directory on the replay clock takes and sends packets too
};

/// Reads "league.cfg" text; the fault names what is wrong.
std::optional<BoardSettings> ReadBoardSettings(std::string_view text, std::string& fault);
std::string FormatBoardSettings(const BoardSettings& settings);

/// Everything maintenance needs, read from the game directory.
struct LeagueBoard {
  GameDirectory directory;
  BoardSettings settings;
  LeagueFile league;
  std::string leagueText;  ///< the league file's bytes
  std::string secretKey;   ///< raw bytes
};

/// True when the game directory holds "league.cfg", i.e. the board has joined a league.
bool HasLeague(const GameDirectory& directory);

/// Reads the settings, the league file and the key of the game directory. Returns 0, or an error
/// number with `fault` saying which file is missing or wrong.
int LoadLeagueBoard(const GameDirectory& directory, LeagueBoard& board, std::string& fault);

/// Why this directory may not use the league's mail now (take the inbound, write packets, fill
/// the outbound), or "" when it may. On the replay clock only with "replay send" in league.cfg (a
/// replayed day never reaches the league); and only in the folder league/claim names, so a copy
/// of the game directory never takes its board's mail nor signs packets for it. A directory
/// without a claim (joined before claims were kept) claims itself here.
std::string MailRefusal(const LeagueBoard& board, const Clock& clock);

/// Records the game directory as its board's own folder (league/claim). Returns 0 or an error
/// number.
int ClaimDirectory(const GameDirectory& directory);

/// Reads the secret key file; gives nothing when it is missing or not a key.
std::optional<std::string> ReadSecretKey(const std::string& path);

/// The public half of a secret key.
std::string PublicKeyOf(const std::string& secretKey);

/// The league day of a local clock reading: its date in UTC, "YYYY-MM-DD".
std::string LeagueDayOf(const ClockReading& local);

/// A reading's own date as "YYYY-MM-DD" (for a day the sysop names, which is the league day).
std::string DayText(const ClockReading& date);

/// The day's seed of the cases every member plays: made of the league's name and the day.
unsigned long long LeagueDaySeed(const std::string& leagueName, const std::string& leagueDay);

/// Appends one line "YYYY-MM-DD HH:MM:SS <text>" to the board's "league.log"; on a replay clock
/// the line ends in " (replay clock)".
void LogLine(const LeagueBoard& board, const Clock& clock, const std::string& text);

/// SHA-256 of the game files that make the cases (the two house legends), so boards playing
/// other files can be told apart. Empty when a legend cannot be read.
std::string GameFilesDigest(const GameDirectory& directory);

}  // namespace quill::league
