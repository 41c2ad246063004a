// The replay clock: a day played again. QUILLMOOR_DATE=YYYY-MM-DD[THH:MM:SS] sets the date and
// time every program's clock starts from (midnight when the time is left out); from there the
// clock runs at the real pace, so a visit can still cross midnight or a month's end. A sysop
// replays a caller's seeded visit of another day with it (in a copy of the game directory), and
// the tests pin their day with it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace quill {

/// The environment variable that starts the replay clock.
inline constexpr char kReplayDateVariable[] = "QUILLMOOR_DATE";

/// Starts at `start` and runs from there at the pace of the system's monotonic clock.
class ReplayClock final : public Clock {
 public:
  explicit ReplayClock(ClockReading start);
  ClockReading Now() const override;
  std::int64_t MonotonicMillis() const override;
  void SleepMillis(std::int64_t millis) override;
  bool Replaying() const override { return true; }

 private:
  ClockReading start_;
  std::int64_t startMillis_;
};

/// "YYYY-MM-DD" (midnight) or "YYYY-MM-DDTHH:MM:SS", a real day of the calendar (29 February
/// only in a leap year), years 1970..9999; nothing for any other text.
std::optional<ClockReading> ParseReplayDate(const std::string& text);

/// "YYYY-MM-DDTHH:MM:SS", the form ParseReplayDate reads.
std::string ReplayDateText(const ClockReading& reading);

/// `reading` moved on by `seconds` (or back, when negative) through the calendar.
ClockReading AddSeconds(const ClockReading& reading, std::int64_t seconds);

/// The clock a program runs on: a replay clock when QUILLMOOR_DATE is set, the system clock
/// otherwise. Nothing, with `fault` saying why, when the variable holds no date of the one form.
std::unique_ptr<Clock> OpenProgramClock(std::string& fault);

/// " (replay clock)" for a replay clock, "" for the system clock: what a program appends to its
/// log lines, so nobody takes a replayed day's entries for a real day's.
std::string ReplayNote(const Clock& clock);

/// Before a program starts a companion (the daily program, the Hall of Fame builder): on a replay
/// clock, `reading` (a reading of that clock) becomes QUILLMOOR_DATE, so the companion runs on
/// the program's day and time and not from the setting's start again. The system clock leaves
/// the environment alone.
void HandOnReplayClock(const Clock& clock, const ClockReading& reading);

}  // namespace quill
