#include "platform/utf8_decoder.h"

namespace quill {

Utf8Decoder::Step Utf8Decoder::Feed(std::uint8_t byte) {
  Step step;
  if (byte >= 0x80 && byte < 0xC0) {
    // A continuation byte: part of the character being read, or a stray one to drop.
    if (pending_ == 0) {
      step.dropped = true;
      return step;
    }
    partial_ = (partial_ << 6) | (byte & 0x3F);
    if (--pending_ == 0) {
      const bool surrogate = partial_ >= 0xD800 && partial_ <= 0xDFFF;
      if (partial_ >= minimum_ && partial_ <= 0x10FFFF && !surrogate) {
        step.complete = true;
        step.character = partial_;
      } else {
        step.dropped = true;
      }
    }
    return step;
  }
  // Any other byte ends an unfinished character, which is dropped.
  step.dropped = pending_ != 0;
  pending_ = 0;
  if (byte < 0x80) {
    step.complete = true;
    step.character = byte;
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
  } else {
    // 0xC0, 0xC1 and 0xF5-0xFF never start a valid character.
    step.dropped = true;
  }
  return step;
}

}  // namespace quill
