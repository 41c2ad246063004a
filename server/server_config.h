// The door server's configuration: where it listens, the door it starts, its own key, and the
// boards it serves, each with its own game directory and limits.
//
//   # qserver.conf: "name = value" lines; '#' starts a comment line
//   listen = 127.0.0.1:5130        (repeatable; IPv6 as [::1]:5130; unset: 127.0.0.1:5130)
//   door = /usr/games/quillmoor    (unset: the quillmoor beside qserver)
//   key = /etc/quillmoor/server.key (the server's Ed25519 key, for connectors)
//   callers = 64                   (callers playing at once on the whole server)
//   web = /usr/share/quillmoor/web (the play page's files; unset: no browser callers)
//   font = /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf  (the page's terminal font)
//   trusted proxies = 127.0.0.1    (reverse proxies whose X-Forwarded-For names the caller)
//   plain web = no                 (yes: browsers may call without TLS from beyond loopback)
//   web callers per address = 4    (browser callers from one address at once)
//   web origins = https://bbs.example.org  (pages of other sites that may open a board's socket,
//                                  besides the server's own host; see server/web_origin.h)
//   stalled output = 90            (seconds a caller's line may take none of what waits for
//                                  it before the call is ended, 10 to 3600)
//   [MOOR]                         (a board: its tag, letters and digits, at most 12)
//   name = Moor's End BBS
//   sysop = Sally Sysop
//   game = /var/games/quillmoor/moor   (made by qsetup)
//   secret hash = 64 hex digits    (BLAKE2b of the board's rlogin secret; qserver --new-secret)
//   connector key = base64         (the public half of the board's connector key)
//   callers = 4                    (this board's callers at once)
//   minutes = 60                   (the most minutes a call may last)
//   allow = 127.0.0.1 10.0.0.0/8   (addresses the board's callers may come from; unset: any)
//   cases per day = 3              (the door's game lines: note 1-3 and the cases per day)
//   guests = /var/lib/quillmoor/MOOR.guests  (a guest board: anyone may play in the browser
//                                  with a name and PIN, kept in this file; unset: no guests)
//
// Boards may also live in files of their own, one or more sections each, in the folder
// boards.d beside the configuration (every "*.conf" there, in name order): an upgrade's new
// sample configuration then never touches them, and the folder can be kept from all but the
// server's group. A tag may be given once only, in all of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/address_rules.h"

namespace quill {

struct ListenAddress {
  std::string host;
  int port = 0;
};

struct BoardEntry {
  std::string source;  ///< the file the board's section is in ("" for the one text read)
  int line = 0;        ///< the line of its [TAG]
  int gameLine = 0;    ///< the line of its "game =" (0: none)
  int guestsLine = 0;  ///< the line of its "guests =" (0: none)
  int nameLine = 0;    ///< the line of its "name =" (0: none, the name is the tag)
  std::string tag;
  std::string name;
  std::string sysopFirstName;
  std::string sysopLastName;
  std::string gameDirectory;
  std::optional<std::array<std::uint8_t, 32>> secretHash;    ///< none: no rlogin for this board
  std::optional<std::array<std::uint8_t, 32>> connectorKey;  ///< none: no connector
  std::string guestBook;  ///< "": no guests; else the file of their names and PIN hashes
  std::string returnUrl;  ///< "": none; else the board's own address, offered when a visit ends
  int maxCallers = 4;
  int maxMinutes = 60;
  std::vector<AddressRule> allowed;  ///< empty: any address
  std::array<std::string, 3> notes;
  int casesPerDay = 3;
};

struct ServerConfig {
  std::vector<ListenAddress> listen;
  std::vector<int> listenLines;  ///< the line of each "listen =" (none for the default)
  std::string door;
  int doorLine = 0;  ///< the line of "door =" (0: none)
  std::string keyFile;
  int keyLine = 0;  ///< the line of "key =" (0: none)
  int maxCallers = 64;
  std::string webDirectory;
  std::string fontFile;  ///< "": Debian's DejaVu Sans Mono (see DefaultFontFile)
  std::vector<AddressRule> trustedProxies;
  bool plainWeb = false;
  int webCallersPerAddress = 4;
  int stalledOutputSeconds = 90;
  std::vector<std::string> webOrigins;
  std::vector<BoardEntry> boards;

  /// The board with this tag (compared without regard to case), or nullptr.
  const BoardEntry* FindBoard(const std::string& tag) const;
};

/// Reads the configuration's text, read from `source`. Returns "" or what is wrong, naming the
/// line.
std::string ParseServerConfig(const std::string& text, ServerConfig& config,
                              const std::string& source = "");

/// Reads a file of boards' sections (boards.d), read from `source`, into `config`: boards only,
/// no server setting. Returns "" or what is wrong, naming the line (and, for a tag given before,
/// where it was given).
std::string ParseBoardsFile(const std::string& text, const std::string& source,
                            ServerConfig& config);

/// The BLAKE2b hash of a board's secret, as the configuration keeps it.
std::array<std::uint8_t, 32> HashSecret(const std::string& secret);

/// Whether `secret` hashes to `hash` (compared in constant time).
bool SecretMatches(const std::string& secret, const std::array<std::uint8_t, 32>& hash);

}  // namespace quill
