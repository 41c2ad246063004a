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

void Utf8Link::Finish(char32_t character) {
  // The pictures of the control codes (☺, ◘, ♪, ...) map back to codes below 32; typed, they
  // would act as Backspace or Enter, so such characters are dropped like any other unknown.
  const int code = UnicodeToCp437(character);
  if (code >= 32) decoded_.push_back(static_cast<std::uint8_t>(code));
}

void Utf8Link::Decode(std::uint8_t byte) {
  if (byte >= 0x80 && byte < 0xC0) {
    // A continuation byte: part of the character being read, or a stray one to drop.
    if (pending_ == 0) return;
    partial_ = (partial_ << 6) | (byte & 0x3F);
    if (--pending_ == 0) {
      const bool surrogate = partial_ >= 0xD800 && partial_ <= 0xDFFF;
      if (partial_ >= minimum_ && partial_ <= 0x10FFFF && !surrogate) Finish(partial_);
    }
    return;
  }
  // Any other byte ends an unfinished character, which is dropped.
  pending_ = 0;
  if (byte < 0x80) {
    decoded_.push_back(byte);
  } else if (byte >= 0xC2 && byte < 0xE0) {
    partial_ = byte & 0x1F;
    pending_ = 1;
    minimum_ = 0x80;
  } else if (byte >= 0xE0 && byte < 0xF0) {
    partial_ = byte & 0x0F;
    pending_ = 2;
    minimum_ = 0x800;
  } else if (byte >= 0xF0 && byte < 0xF5) {
    partial_ = byte & 0x07;
    pending_ = 3;
    minimum_ = 0x10000;
  }
  // 0xC0, 0xC1 and 0xF5-0xFF never start a valid character.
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
  pending_ = 0;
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

}  // namespace quill
