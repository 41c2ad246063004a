// A caller's link in memory: bytes the test types arrive (at once or at a later time of the fake
// clock), bytes the door sends are kept, and the caller can hang up at a chosen moment.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/link.h"

namespace quill {

class FakeLink final : public Link {
 public:
  explicit FakeLink(const Clock& clock) : clock_(clock) {}

  /// The caller types `bytes`; they arrive `afterMillis` from now on the clock.
  void Type(std::string_view bytes, std::int64_t afterMillis = 0) {
    const std::int64_t at = clock_.MonotonicMillis() + afterMillis;
    for (char ch : bytes) arrivals_.push_back({at, static_cast<unsigned char>(ch)});
  }
  /// The caller hangs up `afterMillis` from now.
  void HangUp(std::int64_t afterMillis = 0) { hangUpAt_ = clock_.MonotonicMillis() + afterMillis; }
  /// The caller's terminal answers the ANSI probe with `answer` (once per probe).
  void AnswerProbeWith(std::string answer) { probeAnswer_ = std::move(answer); }

  bool SendText(std::string_view bytes) override {
    if (Gone()) return false;
    if (onSend) onSend(bytes);
    sent.append(bytes);
    if (!probeAnswer_.empty() && bytes.find("\x1b[6n") != std::string_view::npos)
      Type(probeAnswer_);
    return true;
  }
  bool CharactersWaiting() override {
    if (Gone()) return false;
    return !arrivals_.empty() && arrivals_.front().at <= clock_.MonotonicMillis();
  }
  int ReadCharacter() override {
    if (!CharactersWaiting()) return -1;
    const int ch = arrivals_.front().byte;
    arrivals_.pop_front();
    return ch;
  }
  void DiscardInput() override {
    ++discards;
    while (CharactersWaiting()) arrivals_.pop_front();
  }
  bool CarrierMissing() override { return Gone(); }
  void ClosePort() override { closed = true; }
  int Descriptor() const override { return -1; }
  std::optional<LinkScreenSize> ScreenSize() override { return screenSize; }

  /// Bytes typed but not yet read by the door (arrived or not).
  size_t Unread() const { return arrivals_.size(); }

  std::string sent;  ///< everything the door sent
  std::function<void(std::string_view)> onSend;  ///< looks at each send as it happens
  std::optional<LinkScreenSize> screenSize;      ///< what the link knows of the screen
  int discards = 0;
  bool closed = false;

 private:
  struct Arrival {
    std::int64_t at;
    int byte;
  };
  bool Gone() const { return hangUpAt_ >= 0 && clock_.MonotonicMillis() >= hangUpAt_; }

  const Clock& clock_;
  std::deque<Arrival> arrivals_;
  std::int64_t hangUpAt_ = -1;
  std::string probeAnswer_;
};

}  // namespace quill
