// Reading the door server's configuration (see server_config.h).
#include "server/server_config.h"

#include <algorithm>

#include <sodium.h>

#include <cstdint>
#include <sstream>

#include "platform/text.h"
#include "server/connector_keys.h"
#include "server/web_origin.h"

namespace quill {
namespace {

// Accepts 1 to 12 ASCII letters and digits: "MOOR" passes, while "" and "MO-OR" do not.
bool IsTag(const std::string& tag) {
  if (tag.empty() || tag.size() > 12) return false;
  for (char ch : tag) {
    const bool ok =
        (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    if (!ok) return false;
  }
  return true;
}

// Digits only and at most six of them, so stoi cannot throw or overflow; signs and blanks fail.
// Bounds are inclusive: for a port, "65535" passes and "65536" fails the range.
bool ReadCount(const std::string& value, int low, int high, int& into) {
  if (value.empty() || value.size() > 6 ||
      value.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int number = std::stoi(value);
  if (number < low || number > high) return false;
  into = number;
  return true;
}

// "host:port", "[v6]:port" or ":port" (loopback).
bool ReadListen(const std::string& value, ListenAddress& into) {
  // The last colon splits host from port, so colons inside an IPv6 host stay in it: "[::1]:5130"
  // gives host ::1 and port 5130, and ":5130" gives 127.0.0.1.
  const size_t colon = value.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = value.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  into.host = host.empty() ? "127.0.0.1" : host;
  // The host is stored even when the port fails; the caller then returns its message.
  return ReadCount(value.substr(colon + 1), 1, 65535, into.port);
}

// Reads space-separated rules; the first bad word ends the read with its message, after the rules
// before it were already appended.
std::string ReadRules(const std::string& value, std::vector<AddressRule>& into) {
  std::istringstream words(value);
  std::string word;
  while (words >> word) {
    const auto rule = ParseAddressRule(word);
    if (!rule) return "not an address or network: " + word;
    into.push_back(*rule);
  }
  return "";
}

// Applies one "name = value" inside a board's section. Returns "" or a message without the line,
// which ParseInto prefixes.
std::string ReadBoardLine(const std::string& name, const std::string& value, int number,
                          BoardEntry& board) {
  if (name == "name") {
    board.name = value;
    board.nameLine = number;
  } else if (name == "sysop") {
    // "Sally Sysop" gives Sally and Sysop; a single word becomes the first name with an empty last
    // name.
    const size_t blank = value.find(' ');
    board.sysopFirstName = value.substr(0, blank);
    board.sysopLastName =
        blank == std::string::npos ? "" : std::string(Trimmed(value.substr(blank)));
  } else if (name == "game") {
    board.gameDirectory = value;
    board.gameLine = number;
  } else if (name == "secret hash") {
    std::array<std::uint8_t, 32> hash;
    size_t length = 0;
    // Only exactly 64 characters that decode, with none ignored, to 32 bytes are accepted;
    // anything else leaves secretHash unchanged.
    if (value.size() != 64 ||
        sodium_hex2bin(hash.data(), hash.size(), value.c_str(), value.size(), nullptr, &length,
                       nullptr) != 0 ||
        length != 32)
      return "a secret hash is 64 hexadecimal digits";
    board.secretHash = hash;
  } else if (name == "connector key") {
    const auto key = DecodePublicKey(value);
    if (!key) return "not a connector key (the base64 public key qconnect --new-key prints)";
    board.connectorKey = *key;
  } else if (name == "guests") {
    board.guestBook = value;
    board.guestsLine = number;
  } else if (name == "return url") {
    // Only a web address: the page puts it in a link, where javascript: and the like would run.
    const bool web = value.starts_with("https://") || value.starts_with("http://");
    // Rejects every byte up to space, DEL, double quote, angle brackets and backslash anywhere in
    // the value.
    const bool clean = std::none_of(value.begin(), value.end(), [](char ch) {
      return static_cast<unsigned char>(ch) <= ' ' || ch == '\x7f' || ch == '"' || ch == '<' ||
             ch == '>' || ch == '\\';
    });
    if (!web || !clean || value.size() > 2000)
      return "a return url is an http:// or https:// address without spaces (at most 2000 "
             "characters)";
    board.returnUrl = value;
  } else if (name == "callers") {
    if (!ReadCount(value, 1, 255, board.maxCallers)) return "callers must be 1 to 255";
  } else if (name == "minutes") {
    if (!ReadCount(value, 1, 1440, board.maxMinutes)) return "minutes must be 1 to 1440";
  } else if (name == "allow") {
    return ReadRules(value, board.allowed);
  } else if (name == "note 1" || name == "note 2" || name == "note 3") {
    // The last character picks the slot: "note 2" gives '2' - '1' = index 1.
    board.notes[static_cast<size_t>(name.back() - '1')] = value;
  } else if (name == "cases per day") {
    if (!ReadCount(value, 1, 8, board.casesPerDay)) return "cases per day must be 1 to 8";
  } else {
    return "unknown setting \"" + name + "\"";
  }
  return "";
}

// Applies one server-level setting; "callers" here is the whole server's limit, reached only
// before any [TAG] line.
std::string ReadServerLine(const std::string& name, const std::string& value, int number,
                           ServerConfig& config) {
  if (name == "listen") {
    ListenAddress address;
    if (!ReadListen(value, address)) return "listen takes address:port";
    config.listen.push_back(address);
    config.listenLines.push_back(number);
  } else if (name == "door") {
    config.door = value;
    config.doorLine = number;
  } else if (name == "key") {
    config.keyFile = value;
    config.keyLine = number;
  } else if (name == "callers") {
    if (!ReadCount(value, 1, 100000, config.maxCallers)) return "callers must be 1 to 100000";
  } else if (name == "web") {
    config.webDirectory = value;
  } else if (name == "font") {
    config.fontFile = value;
  } else if (name == "trusted proxies") {
    return ReadRules(value, config.trustedProxies);
  } else if (name == "plain web") {
    if (value != "yes" && value != "no") return "plain web is yes or no";
    config.plainWeb = value == "yes";
  } else if (name == "web callers per address") {
    if (!ReadCount(value, 1, 1000, config.webCallersPerAddress))
      return "web callers per address must be 1 to 1000";
  } else if (name == "web origins") {
    // Splits the value on spaces; each word must be a normal origin, and the first that is not
    // ends the read with earlier ones already appended.
    size_t at = 0;
    while ((at = value.find_first_not_of(' ', at)) != std::string::npos) {
      // The last word has no space after it, so find gives npos and min clamps to the value's end.
      const size_t end = std::min(value.find(' ', at), value.size());
      const std::string origin = value.substr(at, end - at);
      if (!NormalOrigin(origin)) return "not an origin (scheme://host[:port]): " + origin;
      config.webOrigins.push_back(origin);
      at = end;
    }
  } else if (name == "stalled output") {
    if (!ReadCount(value, 10, 3600, config.stalledOutputSeconds))
      return "stalled output must be 10 to 3600 seconds";
  } else {
    return "unknown setting \"" + name + "\"";
  }
  return "";
}

}  // namespace

// A linear search comparing upper-cased tags, so [moor] and [MOOR] are the same board; the pointer
// is into `boards` and stays valid only until that vector grows.
const BoardEntry* ServerConfig::FindBoard(const std::string& tag) const {
  const std::string wanted = UpperCase(tag);
  for (const BoardEntry& board : boards) {
    if (UpperCase(board.tag) == wanted) return &board;
  }
  return nullptr;
}

namespace {

// Reads `text` (from `source`) into `config`; server settings only when `serverLines`. The boards
// it adds are checked when it is read whole.
std::string ParseInto(const std::string& text, const std::string& source, bool serverLines,
                      ServerConfig& config) {
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  // Boards read by earlier calls, such as the main configuration or earlier boards.d files, are
  // not checked again at the end.
  const size_t firstNew = config.boards.size();
  // Boards are added as their sections come; one is addressed by its index, as the vector grows.
  size_t board = SIZE_MAX;
  while (std::getline(lines, raw)) {
    // Counted before blank and comment lines are skipped, so messages name the file's own line
    // numbers.
    ++number;
    const std::string line(LineTrimmed(raw));
    const std::string where = "line " + std::to_string(number) + ": ";
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[') {
      // "[]" fails as an empty tag, and "[MOOR" fails for its missing ']'.
      if (line.back() != ']' || !IsTag(line.substr(1, line.size() - 2)))
        return where + "a board's tag is [TAG], letters and digits, at most 12";
      const std::string tag = line.substr(1, line.size() - 2);
      // The search covers boards from every text read into config so far; the other file is named
      // only when it differs from this one.
      if (const BoardEntry* before = config.FindBoard(tag)) {
        return where + "board " + tag + " given twice (also at " +
               (before->source == source ? "" : before->source + " ") + "line " +
               std::to_string(before->line) + ")";
      }
      config.boards.push_back({});
      board = config.boards.size() - 1;
      config.boards[board].source = source;
      config.boards[board].line = number;
      config.boards[board].tag = tag;
      // The name defaults to the tag while nameLine stays 0, which the set-up check warns of.
      config.boards[board].name = tag;
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return where + "expected name = value";
    // Names are lower-cased, so "Secret Hash" matches; values keep their case.
    const std::string name = LowerCase(Trimmed(line.substr(0, equals)));
    const std::string value(Trimmed(line.substr(equals + 1)));
    // board is SIZE_MAX until the first section. In the main configuration, lines before it are
    // server settings; in a boards file they are refused.
    if (board == SIZE_MAX && !serverLines)
      return where + "only boards' sections ([TAG]) belong here; server settings go in the "
                     "server's configuration";
    const std::string problem = board != SIZE_MAX
                                    ? ReadBoardLine(name, value, number, config.boards[board])
                                    : ReadServerLine(name, value, number, config);
    if (!problem.empty()) return where + problem;
  }
  // A board with neither secret hash nor connector key nor guest book could not be called. Only
  // the first failing board is reported, and its message names no line.
  for (size_t i = firstNew; i < config.boards.size(); ++i) {
    const BoardEntry& b = config.boards[i];
    if (b.gameDirectory.empty()) return "board " + b.tag + ": no game directory";
    if (!b.secretHash && !b.connectorKey && b.guestBook.empty())
      return "board " + b.tag + ": no secret hash, connector key or guest book: nobody could call";
  }
  return "";
}

}  // namespace

std::string ParseServerConfig(const std::string& text, ServerConfig& config,
                              const std::string& source) {
  const std::string problem = ParseInto(text, source, true, config);
  // The default is added even when the text failed to read, and listenLines is not extended, so it
  // has no line.
  if (config.listen.empty()) config.listen.push_back({"127.0.0.1", 5130});
  return problem;
}

std::string ParseBoardsFile(const std::string& text, const std::string& source,
                            ServerConfig& config) {
  return ParseInto(text, source, false, config);
}

// crypto_generichash is libsodium's BLAKE2b; with no key it gives a plain 32-byte digest of the
// secret.
std::array<std::uint8_t, 32> HashSecret(const std::string& secret) {
  std::array<std::uint8_t, 32> hash;
  crypto_generichash(hash.data(), hash.size(),
                     reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nullptr,
                     0);
  return hash;
}

bool SecretMatches(const std::string& secret, const std::array<std::uint8_t, 32>& hash) {
  const auto given = HashSecret(secret);
  // The given secret is hashed the same way, and sodium_memcmp compares all 32 bytes in constant
  // time.
  return sodium_memcmp(given.data(), hash.data(), hash.size()) == 0;
}

}  // namespace quill
