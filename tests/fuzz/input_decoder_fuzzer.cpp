// libFuzzer target of the decoders of what callers and the sysop type, named by
// QUILL_FUZZ_DECODER:
//   telnet  the bytes arrive on a telnet socket (protocol commands, options, CR LF / CR NUL)
//   utf8    the bytes arrive from a terminal that speaks UTF-8
//   keys    the bytes stand for the keys the sysop's terminal returned (see KeysOfBytes)
//   caller-keys  the caller's keys and escape sequences, each byte followed by the pause
//           before the next (see FuzzCallerKeys)
// The decoded bytes are read in pieces as the door reads them, with the door's own output (the
// same bytes) sent in between. Any crash, read out of bounds, undefined behaviour or hang is a
// finding.
#include <curses.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/caller_keys.h"
#include "platform/key_decoder.h"
#include "platform/link.h"
#include "platform/telnet_link.h"
#include "platform/charset_link.h"

namespace quill {
namespace {

// The raw link under a decoder: hands out the bytes of the input a piece at a time (as they
// would arrive in several reads) and swallows what is sent.
class BytesLink final : public Link {
 public:
  explicit BytesLink(std::deque<unsigned char>& arriving) : arriving_(arriving) {}
  bool SendText(std::string_view) override { return true; }
  bool CharactersWaiting() override { return !arriving_.empty(); }
  int ReadCharacter() override {
    if (arriving_.empty()) return -1;
    const int byte = arriving_.front();
    arriving_.pop_front();
    return byte;
  }
  void DiscardInput() override { arriving_.clear(); }
  bool CarrierMissing() override { return false; }
  void ClosePort() override {}
  int Descriptor() const override { return -1; }

 private:
  std::deque<unsigned char>& arriving_;
};

// Feeds the input in pieces (the first byte of each piece gives the length of the next) and
// reads everything decoded after each piece; some pieces are sent back out as well.
void FuzzLink(bool telnet, std::string_view bytes) {
  std::deque<unsigned char> arriving;
  std::unique_ptr<Link> link;
  if (telnet) {
    link = std::make_unique<TelnetLink>(std::make_unique<BytesLink>(arriving), true);
  } else {
    link = std::make_unique<CharsetLink>(std::make_unique<BytesLink>(arriving), true);
  }
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t length = 1 + static_cast<unsigned char>(bytes[at]) % 16;
    const std::string_view piece = bytes.substr(at + 1, length);
    at += 1 + length;
    arriving.insert(arriving.end(), piece.begin(), piece.end());
    if (piece.size() % 3 == 0) link->SendText(piece);
    while (link->CharactersWaiting()) link->ReadCharacter();
    if (piece.size() == 7) link->DiscardInput();
  }
  link->ReadCharacter();
  link->ClosePort();
}

// The keys of the bytes: 0xFE and a byte is the curses function-key code KEY_MIN + that byte;
// 0xFF and three bytes is a typed character of that 24-bit value; any other byte is typed as it
// stands.
std::vector<TerminalKey> KeysOfBytes(std::string_view bytes) {
  std::vector<TerminalKey> keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0xFE && i + 1 < bytes.size()) {
      keys.push_back(FunctionKey(KEY_MIN + static_cast<unsigned char>(bytes[++i])));
    } else if (byte == 0xFF && i + 3 < bytes.size()) {
      std::uint32_t value = 0;
      for (int n = 0; n < 3; ++n) value = value << 8 | static_cast<unsigned char>(bytes[++i]);
      keys.push_back(CharacterKey(static_cast<char32_t>(value)));
    } else {
      keys.push_back(CharacterKey(byte));
    }
  }
  return keys;
}

void FuzzKeys(std::string_view bytes) {
  const std::vector<TerminalKey> keys = KeysOfBytes(bytes);
  for (const TerminalKey& key : keys) {
    PcKeyCode(key);
    AltKeyCode(key);
  }
  DecodeKeys(keys);
}

// The bytes come in pairs: a byte the caller sent, then the pause before the next in steps of
// 4 ms (up to about a second), so sequences are also broken off by the wait. A typed key is a
// byte, and once the wait is over nothing is pending.
void FuzzCallerKeys(std::string_view bytes) {
  CallerKeyDecoder decoder;
  std::int64_t now = 0;
  const auto check = [](const std::optional<CallerKey>& key) {
    if (key && !key->sequence && (key->code < 0 || key->code > 255)) std::abort();
  };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    check(decoder.Take(static_cast<std::uint8_t>(bytes[i]), now));
    if (i + 1 < bytes.size()) now += 4 * static_cast<unsigned char>(bytes[i + 1]);
    if (decoder.Pending() && decoder.MillisUntilGiveUp(now) == 0) check(decoder.GiveUp(now));
  }
  now += CallerKeyDecoder::kSequenceWaitMillis;
  check(decoder.GiveUp(now));
  if (decoder.Pending()) std::abort();
  decoder.Reset();
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string decoder = [] {
    const char* name = std::getenv("QUILL_FUZZ_DECODER");
    return std::string(name != nullptr ? name : "telnet");
  }();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (decoder == "telnet" || decoder == "utf8") {
    quill::FuzzLink(decoder == "telnet", bytes);
  } else if (decoder == "keys") {
    quill::FuzzKeys(bytes);
  } else if (decoder == "caller-keys") {
    quill::FuzzCallerKeys(bytes);
  } else {
    std::abort();  // an unknown decoder name is a mistake in the test's set-up
  }
  return 0;
}
