#include "doorkit/caller_keys.h"

#include <utility>

#include "platform/key_codes.h"
#include "platform/key_decoder.h"

namespace quill {
namespace {

constexpr std::uint8_t kEsc = 27;
// Enough for any key's parameters ("24;80", "1;5"); longer ones name no key.
constexpr std::size_t kLongestParameters = 16;

// ECMA-48: parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, final bytes 0x40-0x7E.
bool IsParameterOrIntermediate(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
bool IsFinal(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// The first number of the parameters ("5" of "5;3"), -1 when there is none or they hold more
// than digits and semicolons (a private marker, an intermediate byte).
int FirstNumber(const std::string& parameters) {
  int number = -1;
  for (const char c : parameters) {
    if (c == ';') break;
    if (c < '0' || c > '9') return -1;
    number = (number < 0 ? 0 : number) * 10 + (c - '0');
    if (number > 9999) return -1;
  }
  return number;
}

}  // namespace

char KeypadDigit(int keyCode) {
  switch (keyCode) {
    case keys::kEnd:
      return '1';
    case keys::kDown:
      return '2';
    case keys::kPageDown:
      return '3';
    case keys::kLeft:
      return '4';
    case keys::kRight:
      return '6';
    case keys::kHome:
      return '7';
    case keys::kUp:
      return '8';
    case keys::kPageUp:
      return '9';
    default:
      return 0;
  }
}

std::optional<CallerKey> CallerKeyDecoder::Take(std::uint8_t byte, std::int64_t nowMillis) {
  const State state = state_;
  lastByteMillis_ = nowMillis;
  switch (state) {
    case State::kGround:
      if (lateReports_ > 0 && nowMillis < lateReportsUntil_) {
        if (byte == kEsc || byte == '[' || byte == ';' || (byte >= '0' && byte <= '9')) {
          lateReportsUntil_ = nowMillis + lateReportWindow_;
          return std::nullopt;
        }
        if (byte == 'R') {
          --lateReports_;
          lateReportsUntil_ = nowMillis + lateReportWindow_;
          return std::nullopt;
        }
      }
      if (byte != kEsc) return TypedKey(byte);
      state_ = State::kEscape;
      return std::nullopt;
    case State::kEscape:
      parameters_.clear();
      overlong_ = false;
      if (byte == '[') {
        state_ = State::kCsi;
      } else if (byte == 'O') {
        state_ = State::kSs3;
      } else if (byte != kEsc) {  // a second Esc drops the first and waits anew
        state_ = State::kGround;
        return TypedKey(byte);
      }
      return std::nullopt;
    case State::kCsi:
    case State::kSs3:
      if (state == State::kCsi && byte == '[' && parameters_.empty() && !overlong_) {
        state_ = State::kLinuxFunction;  // the Linux console's F1-F5: "ESC [ [ A" to "E"
        return std::nullopt;
      }
      if (IsParameterOrIntermediate(byte)) {
        if (parameters_.size() < kLongestParameters) {
          parameters_ += static_cast<char>(byte);
        } else {
          overlong_ = true;
        }
        return std::nullopt;
      }
      if (IsFinal(byte)) return Finish(static_cast<char>(byte));
      break;
    case State::kLinuxFunction:
      if (IsFinal(byte)) {
        state_ = State::kGround;
        return SequenceKey(0);
      }
      break;
  }
  // A byte that cannot continue the sequence (Enter, Backspace, a code above 127): the broken
  // sequence is dropped, and the byte counts as what it is.
  state_ = State::kGround;
  return Take(byte, nowMillis);
}

std::optional<CallerKey> CallerKeyDecoder::Finish(char final) {
  state_ = State::kGround;
  if (overlong_) return SequenceKey(0);
  // The terminal's answer to the door's ANSI probe, arriving late: typed by nobody.
  if (final == 'R' && parameters_.find(';') != std::string::npos) return std::nullopt;
  const int number = FirstNumber(parameters_);
  if (number < 0 && !parameters_.empty()) return SequenceKey(0);
  return SequenceKey(EscapeSequenceKeyCode(static_cast<char32_t>(final), number));
}

std::optional<CallerKey> CallerKeyDecoder::GiveUp(std::int64_t nowMillis) {
  if (state_ == State::kGround || MillisUntilGiveUp(nowMillis) > 0) return std::nullopt;
  const State state = state_;
  state_ = State::kGround;
  if ((state == State::kCsi || state == State::kSs3) && parameters_.empty() && !overlong_)
    return TypedKey(state == State::kCsi ? '[' : 'O');
  return std::nullopt;
}

std::int64_t CallerKeyDecoder::MillisUntilGiveUp(std::int64_t nowMillis) const {
  if (state_ == State::kGround) return 0;
  const std::int64_t left = lastByteMillis_ + kSequenceWaitMillis - nowMillis;
  return left > 0 ? left : 0;
}

void CallerKeyDecoder::Reset() {
  state_ = State::kGround;
  parameters_.clear();
  overlong_ = false;
}

void CallerKeyDecoder::ExpectLateReports(int count, std::int64_t nowMillis,
                                         std::int64_t windowMillis) {
  lateReports_ = count;
  lateReportWindow_ = windowMillis;
  lateReportsUntil_ = nowMillis + windowMillis;
}

}  // namespace quill
