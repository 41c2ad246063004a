// A clock that stands still until a test moves it; sleeping advances it.
#pragma once

#include "platform/clock.h"

namespace quill {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(ClockReading start = {2026, 12, 12, 10, 0, 0}) : reading_(start) {}

  ClockReading Now() const override { return reading_; }
  std::int64_t MonotonicMillis() const override { return monotonic_; }
  void SleepMillis(std::int64_t millis) override { Advance(millis); }

  void Set(ClockReading reading) { reading_ = reading; }
  /// Moves both clocks on; the calendar rolls over at midnight (days only, not months).
  void Advance(std::int64_t millis) {
    carry_ += millis;
    monotonic_ += millis;
    while (carry_ >= 1000) {
      carry_ -= 1000;
      if (++reading_.second == 60) {
        reading_.second = 0;
        if (++reading_.minute == 60) {
          reading_.minute = 0;
          if (++reading_.hour == 24) {
            reading_.hour = 0;
            ++reading_.day;
          }
        }
      }
    }
  }

 private:
  ClockReading reading_;
  std::int64_t monotonic_ = 1'000'000;
  std::int64_t carry_ = 0;
};

}  // namespace quill
