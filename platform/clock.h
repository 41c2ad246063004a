// The clock: calendar date, time of day and a monotonic count, behind an interface so that
// tests can run the door's time rules (limits, midnight, time-outs) on a fake clock.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace quill {

/// One reading of the calendar clock.
struct ClockReading {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  /// Local calendar date and time of day.
  virtual ClockReading Now() const = 0;
  /// Milliseconds of a clock that never jumps (not affected by midnight or clock changes).
  virtual std::int64_t MonotonicMillis() const = 0;
  /// Waits for the given milliseconds (a fake clock just advances).
  virtual void SleepMillis(std::int64_t millis) = 0;
  /// True for a replay clock (a day played again), which log lines mention.
  virtual bool Replaying() const { return false; }
};

/// The system clock.
class RealClock final : public Clock {
 public:
  ClockReading Now() const override;
  std::int64_t MonotonicMillis() const override;
  void SleepMillis(std::int64_t millis) override;
};

/// The system's time in seconds since 1970-01-01 00:00 UTC (for times a board writes in UTC).
std::int64_t UnixSecondsNow();

/// "MM-DD-YYYY".
std::string DateText(const ClockReading& reading);
/// "HH:MM:SS".
std::string TimeText(const ClockReading& reading);
/// Hours × 3600 + minutes × 60 + seconds.
std::int32_t SecondsOfDay(const ClockReading& reading);
/// The days of `month` (1-12) in `year` of the Gregorian calendar (29 in a leap February).
int DaysInMonth(int year, int month);

/// The reading as the C library's broken-down time, for its calendar arithmetic (`tm_isdst` 0:
/// set it before asking about a time zone).
std::tm BrokenDownTime(const ClockReading& reading);
/// The reading of a C library's broken-down time.
ClockReading ReadingOf(const std::tm& time);

}  // namespace quill
