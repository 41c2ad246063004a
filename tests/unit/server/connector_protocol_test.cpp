// The connector's opening and stream, both sides in memory: each side proves who it is, a
// server or a board with another key is caught, and the stream carries messages both ways and
// refuses a changed byte.
#include "server/connector_protocol.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include "platform/sodium_start.h"

namespace quill {
namespace {

// Each instance is a fresh signing pair, and StartSodium runs before crypto_sign_keypair because
// libsodium must be initialised before any of its calls.
struct KeyPair {
  PublicKey publicKey;
  SecretKey secretKey;
  KeyPair() {
    StartSodium();
    crypto_sign_keypair(publicKey.data(), secretKey.data());
  }
};

// The bytes are taken by value, so the caller's string is left alone. The test fails unless they
// hold exactly one whole plain frame with nothing left over.
PlainFrame Take(std::string bytes) {
  PlainFrame frame;
  EXPECT_EQ(TakePlainFrame(bytes, frame), FrameState::kDone);
  EXPECT_TRUE(bytes.empty());
  return frame;
}

// Both sides of an opening: the board signs with `board`, the server with `server`; the connector
// checks the server against `pinned`, the server the board against `known`.
struct Opening {
  SecureChannel client;
  SecureChannel server;
  bool clientTrustedServer = false;
  bool serverTrustedBoard = false;

  Opening(const KeyPair& board, const KeyPair& serverKeys, const PublicKey& pinned,
          const PublicKey& known) {
    Run(board, serverKeys, pinned, known);
  }

  // The hello is the magic, then an 'H' frame whose payload is parsed for the tag. The client
  // checks the server's reply against pinned and sends 'A' only if it trusts it. The server checks
  // 'A' against known and answers 'K'. Each early return leaves the later flag false.
  void Run(const KeyPair& board, const KeyPair& serverKeys, const PublicKey& pinned,
           const PublicKey& known) {
    ConnectorClientOpening clientSide("MOOR", board.secretKey, pinned);
    std::string hello = clientSide.Hello();
    ASSERT_EQ(hello.substr(0, 4), kConnectorMagic);
    const PlainFrame h = Take(hello.substr(4));
    ASSERT_EQ(h.type, 'H');
    const auto parsed = ParseConnectorHello(h.payload);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->tag, "MOOR");
    ConnectorServerOpening serverSide;
    const std::string reply = serverSide.Reply(h.payload, *parsed, serverKeys.secretKey);
    // A missing answer means the reply did not prove the pinned key. In that case the board side
    // goes no further.
    const auto answer = clientSide.Answer(reply, client);
    clientTrustedServer = answer.has_value();
    if (!answer) return;
    const PlainFrame a = Take(*answer);
    ASSERT_EQ(a.type, 'A');
    const auto accepted = serverSide.Finish(a.payload, known, server);
    serverTrustedBoard = accepted.has_value();
    if (!accepted) return;
    const PlainFrame k = Take(*accepted);
    ASSERT_EQ(k.type, 'K');
    ASSERT_TRUE(clientSide.Finish(k.payload, client));
  }
};

TEST(ConnectorProtocol, BothSidesProveWhoTheyAreAndTheStreamCarriesBothWays) {
  const KeyPair board, server;
  Opening opening(board, server, server.publicKey, board.publicKey);
  ASSERT_TRUE(opening.clientTrustedServer);
  ASSERT_TRUE(opening.serverTrustedBoard);

  // The name ends in a byte above 0x7F, so the round trip shows the name is carried byte for byte.
  CallerInfo info{
      .minutes = 42, .ansi = true, .charset = 2, .columns = 132, .rows = 43, .name = "Jos\x82"};
  std::string wire = opening.client.Seal('I', FormatCallerInfo(info));
  wire += opening.client.Seal('D', "8");  // sealed second: the stream keeps the order
  char type = 0;
  std::string payload;
  // A message split anywhere waits for its rest.
  std::string part = wire.substr(0, 10);
  EXPECT_EQ(opening.server.Open(part, type, payload), SecureChannel::State::kIncomplete);
  // Each successful Open removes its message from the front of the wire, which is why the wire is
  // empty after the second.
  ASSERT_EQ(opening.server.Open(wire, type, payload), SecureChannel::State::kMessage);
  EXPECT_EQ(type, 'I');
  const auto read = ParseCallerInfo(payload);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->minutes, 42);
  EXPECT_TRUE(read->ansi);
  EXPECT_EQ(read->charset, 2);
  EXPECT_EQ(read->columns, 132);
  EXPECT_EQ(read->rows, 43);
  EXPECT_EQ(read->name, "Jos\x82");
  ASSERT_EQ(opening.server.Open(wire, type, payload), SecureChannel::State::kMessage);
  EXPECT_EQ(type, 'D');
  EXPECT_EQ(payload, "8");
  EXPECT_TRUE(wire.empty());

  // The server seals and the client opens here, which shows the channel works in the other
  // direction too.
  std::string back = opening.server.Seal('E', Word(29));
  ASSERT_EQ(opening.client.Open(back, type, payload), SecureChannel::State::kMessage);
  EXPECT_EQ(type, 'E');
  EXPECT_EQ(ReadWord(payload, 0), 29);
}

TEST(ConnectorProtocol, AServerWithAnotherKeyIsCaughtByTheConnector) {
  const KeyPair board, server, impostor;
  // An impostor signs while the client pins the real server's key. The client refuses, so the
  // server side never runs.
  Opening opening(board, impostor, server.publicKey, board.publicKey);
  EXPECT_FALSE(opening.clientTrustedServer);
}

TEST(ConnectorProtocol, ABoardWithAnotherKeyIsCaughtByTheServer) {
  const KeyPair board, server, stranger;
  // Here the server is genuine, so the client trusts it. The board signs with a key the server
  // does not know, so the server refuses it.
  Opening opening(stranger, server, server.publicKey, board.publicKey);
  EXPECT_TRUE(opening.clientTrustedServer);
  EXPECT_FALSE(opening.serverTrustedBoard);
}

TEST(ConnectorProtocol, AChangedByteBreaksTheStream) {
  const KeyPair board, server;
  Opening opening(board, server, server.publicKey, board.publicKey);
  std::string wire = opening.client.Seal('D', "hello");
  // Flipping one bit inside the sealed message gives kBad, not kIncomplete. The change is rejected
  // rather than waited on.
  wire[6] ^= 1;
  char type = 0;
  std::string payload;
  EXPECT_EQ(opening.server.Open(wire, type, payload), SecureChannel::State::kBad);
}

TEST(ConnectorProtocol, OpeningFramesAndHellosOutOfShapeAreRefused) {
  PlainFrame frame;
  // The two length bytes say 1025 and all 1025 follow, yet the frame is refused as bad.
  std::string tooLong = std::string("H\x04\x01", 3) + std::string(1025, 'x');
  EXPECT_EQ(TakePlainFrame(tooLong, frame), FrameState::kBad);
  // The length says 5 but only 3 bytes follow, so the frame is incomplete rather than bad.
  std::string shortFrame = std::string("H\x00\x05", 3) + "abc";
  EXPECT_EQ(TakePlainFrame(shortFrame, frame), FrameState::kIncomplete);
  EXPECT_FALSE(ParseConnectorHello("").has_value());
  // A first byte other than 1, a tag length longer than the tag, and an empty tag are each
  // refused. Only the last form, with a one-byte tag and 32 trailing bytes, is read.
  EXPECT_FALSE(ParseConnectorHello(std::string("\x02\x01M", 3) + std::string(32, 'k')).has_value());
  EXPECT_FALSE(ParseConnectorHello(std::string("\x01\x02M", 3) + std::string(32, 'k')).has_value());
  EXPECT_FALSE(ParseConnectorHello(std::string("\x01\x00", 2) + std::string(32, 'k')).has_value());
  EXPECT_TRUE(ParseConnectorHello(std::string("\x01\x01M", 3) + std::string(32, 'k')).has_value());
  EXPECT_FALSE(ParseCallerInfo("short").has_value());
  // Minutes of 1441, charset 3, and a carriage return in the name are each refused on parsing,
  // even though FormatCallerInfo writes them.
  EXPECT_FALSE(ParseCallerInfo(FormatCallerInfo({.minutes = 1441, .name = "W"})).has_value());
  EXPECT_FALSE(ParseCallerInfo(FormatCallerInfo({.charset = 3, .name = "W"})).has_value());
  EXPECT_FALSE(ParseCallerInfo(FormatCallerInfo({.name = "W\r"})).has_value());
}

}  // namespace
}  // namespace quill
