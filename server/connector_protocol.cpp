// The connector's protocol (see connector_protocol.h).
#include "server/connector_protocol.h"

#include "platform/sodium_start.h"

namespace quill {
namespace {

// Cap on an opening frame's payload, checked before the payload arrives; the real frames are far
// smaller ('A' is 64 + 24 = 88 bytes).
constexpr size_t kLongestPlainFrame = 1024;
// A sealed message may carry 65536 payload bytes plus the type byte plus the secretstream's added
// bytes; longer lengths are refused before any buffering.
constexpr size_t kLongestMessage = 65536 + crypto_secretstream_xchacha20poly1305_ABYTES + 1;
constexpr size_t kHeaderBytes = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
// Each side's signed bytes start with its own context, so a server signature can never pass as a
// board signature over the same bytes, nor the reverse.
constexpr std::string_view kServerContext = "quillmoor server";
constexpr std::string_view kBoardContext = "quillmoor board";

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

std::string Text(const std::uint8_t* bytes, size_t size) {
  return std::string(reinterpret_cast<const char*>(bytes), size);
}

std::string Signature(std::string_view message, const SecretKey& key) {
  std::string signature(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, Bytes(message),
                       message.size(), key.data());
  return signature;
}

// The size check comes first because the verify call reads a full crypto_sign_BYTES signature.
bool SignatureGood(std::string_view signature, std::string_view message, const PublicKey& key) {
  return signature.size() == crypto_sign_BYTES &&
         crypto_sign_verify_detached(Bytes(signature), Bytes(message), message.size(),
                                     key.data()) == 0;
}

}  // namespace

// Only the low 16 bits survive: 300 gives 0x01 0x2C, 65536 gives two zero bytes.
std::string Word(int value) {
  return {static_cast<char>((value >> 8) & 0xff), static_cast<char>(value & 0xff)};
}

int ReadWord(std::string_view bytes, size_t at) {
  return (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]);
}

FrameState TakePlainFrame(std::string& buffer, PlainFrame& frame) {
  // Type byte, then big-endian length; the length is judged before the payload is there, and the
  // buffer shrinks only once a whole frame is taken, so a partial frame is read again next call.
  if (buffer.size() < 3) return FrameState::kIncomplete;
  const size_t length = static_cast<size_t>(ReadWord(buffer, 1));
  if (length > kLongestPlainFrame) return FrameState::kBad;
  if (buffer.size() < 3 + length) return FrameState::kIncomplete;
  frame.type = buffer[0];
  frame.payload = buffer.substr(3, length);
  buffer.erase(0, 3 + length);
  return FrameState::kDone;
}

std::string PlainFrameBytes(char type, std::string_view payload) {
  return std::string(1, type) + Word(static_cast<int>(payload.size())) + std::string(payload);
}

std::optional<ConnectorHello> ParseConnectorHello(std::string_view payload) {
  // Version 1, tag length, tag, 32-byte key, and the size must match exactly: a 2-byte tag means a
  // 36-byte payload. An empty tag is refused.
  if (payload.size() < 2 || payload[0] != 1) return std::nullopt;
  const size_t tagLength = static_cast<unsigned char>(payload[1]);
  if (payload.size() != 2 + tagLength + 32 || tagLength == 0) return std::nullopt;
  ConnectorHello hello;
  hello.tag = std::string(payload.substr(2, tagLength));
  std::copy(payload.begin() + 2 + static_cast<long>(tagLength), payload.end(),
            hello.exchangeKey.begin());
  return hello;
}

std::string FormatCallerInfo(const CallerInfo& info) {
  // Eight fixed bytes (minutes, ANSI, character set, columns, rows) precede the name, the layout
  // ParseCallerInfo reads back.
  return Word(info.minutes) + std::string(1, info.ansi ? 1 : 0) +
         std::string(1, static_cast<char>(info.charset)) + Word(info.columns) + Word(info.rows) +
         info.name;
}

std::optional<CallerInfo> ParseCallerInfo(std::string_view payload) {
  if (payload.size() < 8 || payload.size() > 8 + 64) return std::nullopt;
  CallerInfo info;
  info.minutes = ReadWord(payload, 0);
  info.ansi = payload[2] != 0;
  info.charset = static_cast<unsigned char>(payload[3]);
  info.columns = ReadWord(payload, 4);
  info.rows = ReadWord(payload, 6);
  info.name = std::string(payload.substr(8));
  // Only 0 or 1 for ANSI, a known character set and at most 1440 minutes pass; name bytes from
  // 0x80 up stay, as the name is code page 437.
  if (static_cast<unsigned char>(payload[2]) > 1 || info.charset > 2 || info.minutes > 1440)
    return std::nullopt;
  for (unsigned char ch : info.name) {
    if (ch < 0x20 || ch == 0x7f) return std::nullopt;
  }
  return info;
}

std::string SecureChannel::Seal(char type, std::string_view payload) {
  // The type byte is inside the encryption, so it is authenticated with the payload; the prefix
  // counts the sealed bytes after it: an empty 'P' is 1 + 17 = 18, sent as 22 bytes.
  const std::string plain = std::string(1, type) + std::string(payload);
  std::string sealed(4 + plain.size() + crypto_secretstream_xchacha20poly1305_ABYTES, '\0');
  const size_t length = sealed.size() - 4;
  sealed[0] = static_cast<char>(length >> 24);
  sealed[1] = static_cast<char>((length >> 16) & 0xff);
  sealed[2] = static_cast<char>((length >> 8) & 0xff);
  sealed[3] = static_cast<char>(length & 0xff);
  // Each push advances the stream state, so messages must reach the wire in the order Seal made
  // them; tag 0 is an ordinary message.
  crypto_secretstream_xchacha20poly1305_push(&push_, reinterpret_cast<unsigned char*>(&sealed[4]),
                                             nullptr, Bytes(plain), plain.size(), nullptr, 0, 0);
  return sealed;
}

SecureChannel::State SecureChannel::Open(std::string& buffer, char& type, std::string& payload) {
  if (buffer.size() < 4) return State::kIncomplete;
  const size_t length = (static_cast<size_t>(static_cast<unsigned char>(buffer[0])) << 24) |
                        (static_cast<size_t>(static_cast<unsigned char>(buffer[1])) << 16) |
                        (static_cast<size_t>(static_cast<unsigned char>(buffer[2])) << 8) |
                        static_cast<size_t>(static_cast<unsigned char>(buffer[3]));
  // A length no longer than the added bytes would leave no type byte.
  if (length > kLongestMessage || length <= crypto_secretstream_xchacha20poly1305_ABYTES)
    return State::kBad;
  if (buffer.size() < 4 + length) return State::kIncomplete;
  std::string plain(length - crypto_secretstream_xchacha20poly1305_ABYTES, '\0');
  unsigned char tag = 0;
  // The pull fails on a wrong key or an altered, dropped or reordered message; the buffer is
  // shortened only after success.
  if (crypto_secretstream_xchacha20poly1305_pull(
          &pull_, reinterpret_cast<unsigned char*>(plain.data()), nullptr, &tag, Bytes(buffer) + 4,
          length, nullptr, 0) != 0 ||
      plain.empty())
    return State::kBad;
  buffer.erase(0, 4 + length);
  type = plain[0];
  payload = plain.substr(1);
  return State::kMessage;
}

ConnectorClientOpening::ConnectorClientOpening(std::string tag, const SecretKey& boardKey,
                                               const PublicKey& serverKey)
    : boardKey_(boardKey), serverKey_(serverKey) {
  StartSodium();
  // A fresh exchange pair per call gives new session keys each time; hello_ is kept because both
  // signatures cover it.
  crypto_kx_keypair(exchangePublic_.data(), exchangeSecret_.data());
  hello_ = std::string(1, '\1') + std::string(1, static_cast<char>(tag.size())) + tag +
           Text(exchangePublic_.data(), exchangePublic_.size());
}

ConnectorClientOpening::~ConnectorClientOpening() {
  sodium_memzero(exchangeSecret_.data(), exchangeSecret_.size());
  sodium_memzero(receiveKey_.data(), receiveKey_.size());
  sodium_memzero(boardKey_.data(), boardKey_.size());
}

std::string ConnectorClientOpening::Hello() const {
  return std::string(kConnectorMagic) + PlainFrameBytes('H', hello_);
}

std::optional<std::string> ConnectorClientOpening::Answer(std::string_view serverPayload,
                                                          SecureChannel& channel) {
  if (serverPayload.size() != 32 + crypto_sign_BYTES) return std::nullopt;
  const std::string_view serverExchange = serverPayload.substr(0, 32);
  // The signed bytes are rebuilt from this side's own 'H' payload, so a server answering another
  // hello, or without the pinned key, fails here.
  const std::string signed_ = std::string(kServerContext) + hello_ + std::string(serverExchange);
  if (!SignatureGood(serverPayload.substr(32), signed_, serverKey_)) return std::nullopt;
  std::array<std::uint8_t, 32> sendKey;
  // The client and server crypto_kx variants give mirrored keys: this send key is the server's
  // receive key.
  if (crypto_kx_client_session_keys(receiveKey_.data(), sendKey.data(), exchangePublic_.data(),
                                    exchangeSecret_.data(), Bytes(serverExchange)) != 0)
    return std::nullopt;
  std::string header(kHeaderBytes, '\0');
  crypto_secretstream_xchacha20poly1305_init_push(
      &channel.push_, reinterpret_cast<unsigned char*>(header.data()), sendKey.data());
  // The send key is wiped once the push state holds it; the receive key waits in receiveKey_ for
  // Finish.
  sodium_memzero(sendKey.data(), sendKey.size());
  // The board signs the whole 'S' payload, signature included, matching the server's transcript_.
  const std::string board = std::string(kBoardContext) + hello_ + std::string(serverPayload);
  return PlainFrameBytes('A', Signature(board, boardKey_) + header);
}

bool ConnectorClientOpening::Finish(std::string_view serverPayload, SecureChannel& channel) {
  // Only meaningful after Answer has filled receiveKey_; the payload must be exactly one header.
  return serverPayload.size() == kHeaderBytes &&
         crypto_secretstream_xchacha20poly1305_init_pull(&channel.pull_, Bytes(serverPayload),
                                                         receiveKey_.data()) == 0;
}

ConnectorServerOpening::~ConnectorServerOpening() {
  sodium_memzero(exchangeSecret_.data(), exchangeSecret_.size());
}

std::string ConnectorServerOpening::Reply(std::string_view helloPayload,
                                          const ConnectorHello& hello, const SecretKey& serverKey) {
  StartSodium();
  peerExchange_ = hello.exchangeKey;
  crypto_kx_keypair(exchangePublic_.data(), exchangeSecret_.data());
  const std::string exchange = Text(exchangePublic_.data(), exchangePublic_.size());
  const std::string payload =
      exchange +
      Signature(std::string(kServerContext) + std::string(helloPayload) + exchange, serverKey);
  // Reply must precede Finish: this transcript is what the board's signature is checked against.
  transcript_ = std::string(helloPayload) + payload;
  return payload;
}

std::optional<std::string> ConnectorServerOpening::Finish(std::string_view answerPayload,
                                                          const PublicKey& boardKey,
                                                          SecureChannel& channel) {
  if (answerPayload.size() != crypto_sign_BYTES + kHeaderBytes) return std::nullopt;
  if (!SignatureGood(answerPayload.substr(0, crypto_sign_BYTES),
                     std::string(kBoardContext) + transcript_, boardKey))
    return std::nullopt;
  std::array<std::uint8_t, 32> receiveKey;
  std::array<std::uint8_t, 32> sendKey;
  if (crypto_kx_server_session_keys(receiveKey.data(), sendKey.data(), exchangePublic_.data(),
                                    exchangeSecret_.data(), peerExchange_.data()) != 0)
    return std::nullopt;
  const bool pulled =
      crypto_secretstream_xchacha20poly1305_init_pull(
          &channel.pull_, Bytes(answerPayload.substr(crypto_sign_BYTES)), receiveKey.data()) == 0;
  std::string header(kHeaderBytes, '\0');
  crypto_secretstream_xchacha20poly1305_init_push(
      &channel.push_, reinterpret_cast<unsigned char*>(header.data()), sendKey.data());
  // Both session keys are wiped before the pull's result is looked at, so a failed opening leaves
  // them wiped too.
  sodium_memzero(receiveKey.data(), receiveKey.size());
  sodium_memzero(sendKey.data(), sendKey.size());
  if (!pulled) return std::nullopt;
  return PlainFrameBytes('K', header);
}

}  // namespace quill
