#include "platform/charset_link.h"

#include <string>
#include <utility>

#include "platform/cp437.h"

namespace quill {
namespace {

// At most this many raw bytes are decoded per call, so a flood cannot hold the door forever.
constexpr std::size_t kPumpLimit = 65536;
// Parameters of a control sequence kept to recognise a clear screen; longer ones are no clear.
constexpr std::size_t kLongestParameters = 8;

// The length of the UTF-8 character `lead` starts; 1 for ASCII and for a byte that starts none
// (a continuation byte, C0, C1, F5-FF).
std::size_t Utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// Whether `byte` may follow `begun` in a valid UTF-8 character: a continuation byte, and after
// the lead one in the range that keeps the character short-form, no surrogate and at most
// U+10FFFF.
bool FollowsInUtf8(const std::string& begun, std::uint8_t byte) {
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (begun.size() == 1) {
    switch (static_cast<std::uint8_t>(begun[0])) {
      case 0xE0: low = 0xA0; break;
      case 0xED: high = 0x9F; break;
      case 0xF0: low = 0x90; break;
      case 0xF4: high = 0x8F; break;
      default: break;
    }
  }
  return byte >= low && byte <= high;
}

// The character of a whole, valid UTF-8 sequence.
char32_t Utf8Value(const std::string& bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  char32_t value = lead & (bytes.size() == 2 ? 0x1F : bytes.size() == 3 ? 0x0F : 0x07);
  for (std::size_t i = 1; i < bytes.size(); ++i)
    value = (value << 6) | (static_cast<std::uint8_t>(bytes[i]) & 0x3F);
  return value;
}

}  // namespace

CharsetLink::CharsetLink(std::unique_ptr<Link> inner, bool utf8)
    : inner_(std::move(inner)), utf8_(utf8) {}

bool CharsetLink::WatchOutput(char byte) {
  switch (escape_) {
    case Escape::kNone:
      if (byte == '\x1b') escape_ = Escape::kEsc;
      return false;
    case Escape::kEsc:
      escape_ = byte == '[' ? Escape::kCsi : Escape::kNone;
      csiParameters_.clear();
      return false;
    case Escape::kCsi:
      if (byte >= 0x30 && byte <= 0x3f) {
        if (csiParameters_.size() < kLongestParameters) csiParameters_ += byte;
        return false;
      }
      if (byte >= 0x40 && byte <= 0x7e) {
        escape_ = Escape::kNone;
        return byte == 'J' && csiParameters_ == "2";
      }
      return false;
  }
  return false;
}

bool CharsetLink::SendText(std::string_view bytes) {
  if (!utf8_) return inner_->SendText(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      out += c;
      // A clear that already sends the cursor home needs no second home.
      if (WatchOutput(c) && bytes.substr(i + 1, 3) != "\x1b[H") out += "\x1b[H";
    } else {
      out += Utf8(Cp437ToUnicode(byte));
      escape_ = Escape::kNone;
    }
  }
  return inner_->SendText(out);
}

void CharsetLink::TakePendingAsCp437() {
  for (const char c : pending_) decoded_.push_back(static_cast<std::uint8_t>(c));
  pending_.clear();
}

void CharsetLink::Decode(std::uint8_t byte) {
  if (!pending_.empty()) {
    if (!FollowsInUtf8(pending_, byte)) {
      // Not UTF-8 after all: its bytes are code page 437 characters, and this byte is read anew.
      TakePendingAsCp437();
      Decode(byte);
      return;
    }
    pending_ += static_cast<char>(byte);
    if (pending_.size() < length_) return;
    const char32_t character = Utf8Value(pending_);
    const int code = UnicodeToCp437(character);
    if (utf8_) {
      // A typed character without a byte of its own is handed on as "no glyph", for the door
      // to refuse like any key it cannot take. The pictures of the control codes (☺, ◘, ♪, ...)
      // map back to codes below 32; typed, they would act as Backspace or Enter, so they are
      // refused too.
      decoded_.push_back(code >= 32 ? static_cast<std::uint8_t>(code) : kNoGlyph);
      pending_.clear();
    } else if (code >= 128 && IsCp437Letter(static_cast<std::uint8_t>(code))) {
      decoded_.push_back(static_cast<std::uint8_t>(code));
      pending_.clear();
    } else {
      TakePendingAsCp437();
    }
    return;
  }
  length_ = Utf8Length(byte);
  if (length_ > 1) {
    pending_ = static_cast<char>(byte);
  } else {
    decoded_.push_back(byte);  // ASCII, or a byte that starts no UTF-8 character
  }
}

void CharsetLink::Pump() {
  std::size_t read = 0;
  while (read < kPumpLimit && inner_->CharactersWaiting()) {
    const int byte = inner_->ReadCharacter();
    if (byte < 0) break;
    ++read;
    Decode(static_cast<std::uint8_t>(byte));
  }
}

bool CharsetLink::CharactersWaiting() {
  if (decoded_.empty()) Pump();
  return !decoded_.empty();
}

int CharsetLink::ReadCharacter() {
  if (!CharactersWaiting()) return -1;
  const int byte = decoded_.front();
  decoded_.pop_front();
  return byte;
}

void CharsetLink::DiscardInput() {
  inner_->DiscardInput();
  decoded_.clear();
  pending_.clear();
}

bool CharsetLink::CarrierMissing() {
  return inner_->CarrierMissing();
}

void CharsetLink::ClosePort() {
  inner_->ClosePort();
}

int CharsetLink::Descriptor() const {
  return inner_->Descriptor();
}

std::optional<LinkScreenSize> CharsetLink::ScreenSize() {
  return inner_->ScreenSize();
}

}  // namespace quill
