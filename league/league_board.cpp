/*
 * Reads and writes the board's league.cfg settings, loads a whole LeagueBoard (settings, league
 * file, secret key), and supplies shared helpers. MailRefusal decides whether this directory may
 * send league mail, using the claim file that ClaimDirectory writes. LeagueDayOf and DayText give
 * the UTC day text that LeagueDaySeed hashes together with the league name. LogLine appends
 * sanitised, time-stamped lines to the league log, and GameFilesDigest hashes the two game files.
 */
#include "league/league_board.h"

#include <cstdio>

#include "league/signed_text.h"
#include "league/signing.h"
#include "platform/directories.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/replay_clock.h"
#include "platform/sha256.h"
#include "platform/universal_time.h"

namespace quill::league {

// Each line is a key and a value split at the first space. CR endings, blank lines and '#' lines
// are skipped, any other key fails, and a repeated key keeps its last value.
std::optional<BoardSettings> ReadBoardSettings(std::string_view text, std::string& fault) {
  BoardSettings settings;
  bool haveAddress = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // When the last line has no newline, start passes text.size() and the loop ends.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const size_t blank = line.find(' ');
    const std::string_view key = line.substr(0, blank);
    // A line with no space has an empty value, so a bare "outbound" falls through to the
    // unknown-line fault.
    const std::string_view value = blank == std::string_view::npos ? "" : line.substr(blank + 1);
    if (key == "address") {
      const auto address = ParseFtnAddress(value);
      if (!address) {
        fault =
            "league.cfg: \"" + std::string(value) + "\" is not an address zone:net/node[.point]";
        return std::nullopt;
      }
      settings.address = *address;
      haveAddress = true;
    } else if (key == "outbound" && !value.empty()) {
      settings.outbound = value;
    } else if (key == "inbound" && !value.empty()) {
      settings.inbound = value;
    } else if (key == "replay" && value == "send") {
      settings.replaySend = true;
    } else {
      fault = "league.cfg: unknown line \"" + std::string(line) + "\"";
      return std::nullopt;
    }
  }
  // The address needs its own flag because the default FtnAddress is the zero address, which is
  // not a sign that it was read.
  if (!haveAddress || settings.outbound.empty() || settings.inbound.empty()) {
    fault = "league.cfg: address, outbound and inbound are all needed";
    return std::nullopt;
  }
  return settings;
}

std::string FormatBoardSettings(const BoardSettings& settings) {
  // Lines are written with CRLF; ReadBoardSettings strips the CR, and the "replay send" line
  // appears only when replaySend is set.
  return "address " + FormatFtnAddress(settings.address) + "\r\noutbound " + settings.outbound +
         "\r\ninbound " + settings.inbound + "\r\n" +
         (settings.replaySend ? "replay send\r\n" : "");
}

// An empty result allows mail, and anything else is the reason to send nothing. A missing or
// unreadable claim file is treated as a first run: the directory is claimed now and mail goes
// ahead.
std::string MailRefusal(const LeagueBoard& board, const Clock& clock) {
  if (clock.Replaying() && !board.settings.replaySend)
    return "on the replay clock the league's mail is left alone (league.cfg has no "
           "\"replay send\" line)";
  const std::string identity = FolderIdentity(board.directory.Folder());
  std::string claimed;
  if (ReadTextFile(board.directory.LeagueClaim(), claimed) != 0) {
    // A failed claim is not reported here, and the mail is still allowed.
    ClaimDirectory(board.directory);
    return "";
  }
  while (!claimed.empty() && (claimed.back() == '\n' || claimed.back() == '\r')) claimed.pop_back();
  if (claimed == identity) return "";
  return "this directory is a copy of " + FormatFtnAddress(board.settings.address) +
         "'s league board (claimed: " + claimed +
         "); it sends nothing until its sysop runs \"qleague claim\" here, where the board now "
         "lives";
}

int ClaimDirectory(const GameDirectory& directory) {
  if (const int error = MakeDirectories(directory.LeagueFolder()); error != 0) return error;
  return RewriteFile(directory.LeagueClaim(), FolderIdentity(directory.Folder()) + "\n");
}

bool HasLeague(const GameDirectory& directory) {
  // Any result other than "not found", even another error, counts as having a league.
  return CheckRegularFile(directory.LeagueSettings()) != error::kFileNotFound;
}

std::optional<std::string> ReadSecretKey(const std::string& path) {
  std::string text;
  if (ReadTextFile(path, text) != 0) return std::nullopt;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return FromBase64(text, kSecretKeyBytes);
}

// A key of any other length gives an empty public key.
std::string PublicKeyOf(const std::string& secretKey) {
  // An Ed25519 secret key of libsodium holds the seed and then the public key.
  return secretKey.size() == kSecretKeyBytes ? secretKey.substr(kSecretKeyBytes - kPublicKeyBytes)
                                             : std::string();
}

// Steps run in order (settings, then league file, then key), and the first failure returns its
// code with `fault` set. The board is then left partly filled.
int LoadLeagueBoard(const GameDirectory& directory, LeagueBoard& board, std::string& fault) {
  board.directory = directory;
  std::string text;
  if (const int error = ReadTextFile(board.directory.LeagueSettings(), text); error != 0) {
    fault = "league.cfg cannot be read: " + ErrorReport(error);
    return error;
  }
  const auto settings = ReadBoardSettings(text, fault);
  // ReadBoardSettings has already written `fault`.
  if (!settings) return error::kIllegalFunctionCall;
  board.settings = *settings;
  if (const int error =
          ReadTextFile(board.directory.LeagueFile(), board.leagueText, kMostLeagueFileBytes);
      error != 0) {
    fault = "league.fil cannot be read: " + ErrorReport(error);
    return error;
  }
  std::string why;
  const auto league = ReadLeagueFile(board.leagueText, why);
  if (!league) {
    fault = "league.fil: " + why;
    return error::kIllegalFunctionCall;
  }
  board.league = *league;
  const auto key = ReadSecretKey(board.directory.LeagueKey());
  if (!key) {
    fault = "league.key is missing or holds no key";
    return error::kFileNotFound;
  }
  board.secretKey = *key;
  return 0;
}

std::string LeagueDayOf(const ClockReading& local) {
  // The league day is the universal-time date, so boards in different time zones agree on it.
  return DayText(UniversalTime(local));
}

std::string DayText(const ClockReading& date) {
  char text[16];
  // Each field is reduced modulo its width, so the text is at most ten characters and fits the
  // buffer.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year % 10000, date.month % 100,
                date.day % 100);
  return text;
}

unsigned long long LeagueDaySeed(const std::string& leagueName, const std::string& leagueDay) {
  // The newlines keep the name and the day apart, so every board gets the same seed for the same
  // league and day.
  return Sha256Number("Quillmoor league\n" + leagueName + "\n" + leagueDay);
}

void LogLine(const LeagueBoard& board, const Clock& clock, const std::string& text) {
  const ClockReading now = clock.Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", now.year % 10000,
                now.month % 100, now.day % 100, now.hour % 100, now.minute % 100, now.second % 100);
  // One line whatever a file name or a board put into the text.
  std::string line = text;
  // Control characters and DEL become '?', so a board-supplied name cannot break a line or forge
  // another.
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  AppendToFile(board.directory.LeagueLog(), stamp + line + ReplayNote(clock) + "\n");
}

std::string GameFilesDigest(const GameDirectory& directory) {
  std::string all;
  // Each file enters the hash with its name and length first, so bytes cannot shift from one file
  // to the other. If either file is unreadable, the result is an empty string.
  for (const char* name : {"murder1.leg", "murder2.leg"}) {
    std::string contents;
    if (ReadWholeFile(directory.File(name), contents) != 0) return "";
    all += std::string(name) + "\n" + std::to_string(contents.size()) + "\n" + contents;
  }
  return Sha256Hex(all);
}

}  // namespace quill::league
