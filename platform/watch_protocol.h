// The messages between a running door and the sysop's watcher (qsysop watch), one message per
// packet of a Unix SOCK_SEQPACKET socket (so a message arrives whole or not at all).
//
// Every message: a 4-byte header and a payload; numbers are little-endian.
//   offset 0  u8   type (below)
//   offset 1  u8   version, 1
//   offset 2  u16  payload length; must equal the packet's size - 4
//   offset 4       payload
//
// Watcher to door:
//   'Q' query   (no payload)  asks for the node's summary; the door answers 'N'
//   'W' watch   (no payload)  attaches; the door answers with a whole screen 'S', then sends
//                             'S' with what changed whenever the console changes
//   'K' key     u32 PC key code (1..65535, see key_codes.h), handled as a key of the local
//                             keyboard; only after 'W'
// Door to watcher:
//   'N' node    i16 node number, i16 minutes left, u32 seconds idle, u32 process number,
//               u8 length + caller's name, u8 length + detective (code page 437 bytes),
//               u8 length + the caller's terminal as the door decided it (ASCII, e.g.
//               "utf8 (probe) 80x24 (pty)"; a door that predates it leaves it out)
//   'S' screen  u8 flags (1 cursor shown), u8 cursor row, u8 cursor column (1-based),
//               u16 bells rung (counter, wraps), then runs to the end of the payload:
//               u16 first cell (0..1999, row-major 80 × 25), u16 count,
//               count × (u8 code page 437 character, u8 PC attribute)
//   'E' end     u8 length + why the call ended (ASCII, e.g. "hang-up: the caller's line was
//               lost"); sent once to every watcher just before the door closes the socket
//
// Anything else (an unknown type or version, a length that disagrees with the packet, a run
// beyond the screen, a key before 'W') is a protocol error: the door closes that connection.
// A watcher that cannot take a packet misses it; its next packet carries every cell that changed
// since the last one it took, so it always catches up with the whole screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console_model.h"

namespace quill::watch {

inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kHeaderBytes = 4;
/// The largest packet either side sends (a whole screen is 4 013 bytes).
inline constexpr std::size_t kMostPacketBytes = 8192;
/// The largest packet a door accepts from a watcher (its messages are a few bytes).
inline constexpr std::size_t kMostWatcherPacketBytes = 64;

enum Type : std::uint8_t {
  kQuery = 'Q',
  kWatch = 'W',
  kKey = 'K',
  kNode = 'N',
  kScreen = 'S',
  kEnd = 'E',
};

/// The cells, cursor and bell count of a console, as a watcher holds them.
struct Screen {
  std::array<Cell, kScreenColumns * kScreenRows> cells{};
  int cursorRow = 1;
  int cursorColumn = 1;
  bool cursorVisible = true;
  std::uint16_t bells = 0;
};

/// What `qsysop watch` lists for a node.
struct NodeSummary {
  int node = 0;
  int minutesLeft = 0;
  std::uint32_t idleSeconds = 0;
  std::uint32_t processId = 0;
  std::string caller;
  std::string detective;
  std::string terminal;
};

/// A packet's type and payload after its header was checked.
struct Message {
  std::uint8_t type = 0;
  std::string_view payload;
};

/// The screen as the model holds it now.
Screen TakeScreen(const ConsoleModel& model);

/// A packet of `type` carrying `payload`.
std::string Packet(std::uint8_t type, std::string_view payload = {});
/// The header checked against the packet; nothing when the packet is malformed.
std::optional<Message> ReadPacket(std::string_view packet);

std::string KeyPacket(int keyCode);
/// The key code of a 'K' payload; nothing when malformed or out of range.
std::optional<int> ReadKey(std::string_view payload);

std::string NodePacket(const NodeSummary& summary);
std::optional<NodeSummary> ReadNode(std::string_view payload);

std::string EndPacket(const std::string& reason);
/// Why the call ended, from an 'E' payload; nothing when malformed.
std::optional<std::string> ReadEnd(std::string_view payload);

/// An 'S' packet that turns `shown` into `now`: every cell when `whole`, else the cells that
/// differ (nearby changes joined into one run). Empty when `whole` is false and nothing differs.
std::string ScreenPacket(const Screen& shown, const Screen& now, bool whole);
/// Applies an 'S' payload to `screen`; false (screen unspecified) when malformed.
bool ApplyScreen(std::string_view payload, Screen& screen);

}  // namespace quill::watch
