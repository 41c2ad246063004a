#include "platform/utf8_link.h"

#include <string>
#include <utility>

#include "platform/cp437.h"

namespace quill {
namespace {

// At most this many raw bytes are decoded per call, so a flood cannot hold the door forever.
constexpr std::size_t kPumpLimit = 65536;
// Parameters of a control sequence kept to recognise a clear screen; longer ones are no clear.
constexpr std::size_t kLongestParameters = 8;

}  // namespace

Utf8Link::Utf8Link(std::unique_ptr<Link> inner) : inner_(std::move(inner)) {}

bool Utf8Link::WatchOutput(char byte) {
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

bool Utf8Link::SendText(std::string_view bytes) {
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

void Utf8Link::Decode(std::uint8_t byte) {
  const Utf8Decoder::Step step = decoder_.Feed(byte);
  if (!step.complete) return;
  if (step.character < 0x80) {
    decoded_.push_back(static_cast<std::uint8_t>(step.character));
    return;
  }
  // A typed character without a byte of its own is handed on as "no glyph", for the door to
  // refuse like any key it cannot take. The pictures of the control codes (☺, ◘, ♪, ...) map
  // back to codes below 32; typed, they would act as Backspace or Enter, so they are refused too.
  const int code = UnicodeToCp437(step.character);
  decoded_.push_back(code >= 32 ? static_cast<std::uint8_t>(code) : kNoGlyph);
}

void Utf8Link::Pump() {
  std::size_t read = 0;
  while (read < kPumpLimit && inner_->CharactersWaiting()) {
    const int byte = inner_->ReadCharacter();
    if (byte < 0) break;
    ++read;
    Decode(static_cast<std::uint8_t>(byte));
  }
}

bool Utf8Link::CharactersWaiting() {
  if (decoded_.empty()) Pump();
  return !decoded_.empty();
}

int Utf8Link::ReadCharacter() {
  if (!CharactersWaiting()) return -1;
  const int byte = decoded_.front();
  decoded_.pop_front();
  return byte;
}

void Utf8Link::DiscardInput() {
  inner_->DiscardInput();
  decoded_.clear();
  decoder_.Reset();
}

bool Utf8Link::CarrierMissing() {
  return inner_->CarrierMissing();
}

void Utf8Link::ClosePort() {
  inner_->ClosePort();
}

int Utf8Link::Descriptor() const {
  return inner_->Descriptor();
}

std::optional<LinkScreenSize> Utf8Link::ScreenSize() {
  return inner_->ScreenSize();
}

}  // namespace quill
