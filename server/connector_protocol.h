// The connector's protocol between a board's qconnect and the door server.
//
// Opening, in the clear, as frames of a type byte, a 16-bit length (network order) and the
// payload, after the connector's four bytes "QMC1":
//   connector 'H'  version 1, the tag's length, the tag, a fresh X25519 public key (32)
//   server    'S'  its fresh X25519 public key (32), then its Ed25519 signature (64) of
//                  "quillmoor server" + the 'H' payload + that key
//             'R'  a refusal: one line for the caller, then the server closes
//   connector 'A'  its board's Ed25519 signature (64) of "quillmoor board" + the 'H' payload +
//                  the 'S' payload, then its secretstream header (24)
//   server    'K'  its secretstream header (24), or 'R'
// The connector checks the server's signature against the public key its sysop pinned, the
// server the board's against the key in its configuration; both signatures cover both fresh
// keys, so nobody in between can stand in for either side. crypto_kx turns the fresh keys into a
// key for each direction (new for every call), and each direction is a secretstream.
//
// Then messages, each a 32-bit length (network order) and a secretstream message whose first
// byte is the type:
//   'I' (connector, first)  minutes left (16), ANSI (8), character set (8: 0 unknown, 1 code
//                           page 437, 2 UTF-8), columns (16), rows (16), the caller's name
//   'D' the caller's bytes or the door's      'W' new size: columns (16), rows (16)
//   'P' heartbeat (sent after two quiet seconds; six silent seconds end the call)
//   'E' (server, last)  the minutes left when the door ended (16)
#pragma once

#include <sodium.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/connector_keys.h"

namespace quill {

inline constexpr std::string_view kConnectorMagic = "QMC1";
inline constexpr int kHeartbeatMillis = 2000;
inline constexpr int kSilenceMillis = 6000;

/// One frame of the opening.
struct PlainFrame {
  char type = 0;
  std::string payload;
};

enum class FrameState { kIncomplete, kDone, kBad };

/// Takes one opening frame off the front of `buffer`; frames above 1024 bytes are kBad.
FrameState TakePlainFrame(std::string& buffer, PlainFrame& frame);
std::string PlainFrameBytes(char type, std::string_view payload);

/// The connector's 'H' payload.
struct ConnectorHello {
  std::string tag;
  std::array<std::uint8_t, 32> exchangeKey{};
};
std::optional<ConnectorHello> ParseConnectorHello(std::string_view payload);

/// The caller as the connector hands him over ('I').
struct CallerInfo {
  int minutes = 0;
  bool ansi = false;
  int charset = 0;  ///< 0 unknown, 1 code page 437, 2 UTF-8
  int columns = 0;  ///< 0: unknown
  int rows = 0;
  std::string name;  ///< code page 437
};
std::string FormatCallerInfo(const CallerInfo& info);
std::optional<CallerInfo> ParseCallerInfo(std::string_view payload);

/// A 16-bit number in network order, and back.
std::string Word(int value);
int ReadWord(std::string_view bytes, size_t at);

/// The encrypted stream, once the opening is done.
class SecureChannel {
 public:
  /// The message's bytes on the wire.
  std::string Seal(char type, std::string_view payload);
  enum class State { kIncomplete, kMessage, kBad };
  /// Takes one message off the front of `buffer`.
  State Open(std::string& buffer, char& type, std::string& payload);

 private:
  friend class ConnectorClientOpening;
  friend class ConnectorServerOpening;
  crypto_secretstream_xchacha20poly1305_state push_{};
  crypto_secretstream_xchacha20poly1305_state pull_{};
};

/// The connector's side of the opening.
class ConnectorClientOpening {
 public:
  ConnectorClientOpening(std::string tag, const SecretKey& boardKey, const PublicKey& serverKey);
  ~ConnectorClientOpening();
  /// "QMC1" and the 'H' frame.
  std::string Hello() const;
  /// Checks the server's 'S' payload; the 'A' frame, or nothing when the server is not the
  /// pinned one.
  std::optional<std::string> Answer(std::string_view serverPayload, SecureChannel& channel);
  /// Takes the server's 'K' payload; false when it is no header.
  bool Finish(std::string_view serverPayload, SecureChannel& channel);

 private:
  std::string hello_;
  SecretKey boardKey_;
  PublicKey serverKey_;
  std::array<std::uint8_t, 32> exchangePublic_;
  std::array<std::uint8_t, 32> exchangeSecret_;
  std::array<std::uint8_t, 32> receiveKey_{};
};

/// The server's side of the opening.
class ConnectorServerOpening {
 public:
  ~ConnectorServerOpening();
  /// The 'S' payload for the connector's 'H' payload.
  std::string Reply(std::string_view helloPayload, const ConnectorHello& hello,
                    const SecretKey& serverKey);
  /// Checks the 'A' payload against the board's key and starts the channel; the 'K' frame, or
  /// nothing when the signature is wrong.
  std::optional<std::string> Finish(std::string_view answerPayload, const PublicKey& boardKey,
                                    SecureChannel& channel);

 private:
  std::string transcript_;  ///< the 'H' and 'S' payloads
  std::array<std::uint8_t, 32> peerExchange_{};
  std::array<std::uint8_t, 32> exchangePublic_{};
  std::array<std::uint8_t, 32> exchangeSecret_{};
};

}  // namespace quill
