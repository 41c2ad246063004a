/*
 * Builds the program's clock from QUILLMOOR_DATE. The text is checked field by field into a
 * ClockReading, and the replay clock then reports that reading moved on by the whole seconds of
 * monotonic time since it was built. AddSeconds does the calendar arithmetic through timegm and
 * gmtime_r. ReplayDateText writes the long form back, so HandOnReplayClock can hand the current
 * reading to a companion through the environment.
 */
#include "platform/replay_clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/environment.h"

namespace quill {
namespace {

// Digits only, exactly `width` of them, from `at`.
bool ReadDigits(const std::string& text, size_t at, size_t width, int& value) {
  // The bounds check comes first, so a short text fails instead of reading past its end; `value`
  // means something only when this returns true.
  if (at + width > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

ReplayClock::ReplayClock(ClockReading start) : start_(start), startMillis_(MonotonicMillis()) {}

ClockReading ReplayClock::Now() const {
  // Integer division truncates, so after 1999 ms Now still returns `start_`. Because the pace
  // comes from the monotonic clock, changes to the system clock never move it.
  return AddSeconds(start_, (MonotonicMillis() - startMillis_) / 1000);
}

std::int64_t ReplayClock::MonotonicMillis() const {
  return RealClock().MonotonicMillis();
}

void ReplayClock::SleepMillis(std::int64_t millis) {
  RealClock().SleepMillis(millis);
}

std::optional<ClockReading> ParseReplayDate(const std::string& text) {
  ClockReading r;
  r.hour = r.minute = r.second = 0;
  // Only lengths 10 and 19 pass, so every fixed index below stays inside the text; "2024-02-30"
  // passes this shape but fails the DaysInMonth check.
  if (text.size() != 10 && text.size() != 19) return std::nullopt;
  if (!ReadDigits(text, 0, 4, r.year) || text[4] != '-' || !ReadDigits(text, 5, 2, r.month) ||
      text[7] != '-' || !ReadDigits(text, 8, 2, r.day))
    return std::nullopt;
  // Indexes 10 to 18 are read only when the text is 19 long.
  if (text.size() == 19 &&
      (text[10] != 'T' || !ReadDigits(text, 11, 2, r.hour) || text[13] != ':' ||
       !ReadDigits(text, 14, 2, r.minute) || text[16] != ':' || !ReadDigits(text, 17, 2, r.second)))
    return std::nullopt;
  // The system clock's calendar starts in 1970.
  if (r.year < 1970 || r.month < 1 || r.month > 12 || r.day < 1 ||
      r.day > DaysInMonth(r.year, r.month) || r.hour > 23 || r.minute > 59 || r.second > 59)
    return std::nullopt;
  return r;
}

std::string ReplayDateText(const ClockReading& r) {
  char text[32];
  // Each `%` keeps a field within its width, so the output fits the buffer; for readings from
  // ParseReplayDate (years 1970..9999) the text parses back to the same reading.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", r.year % 10000, r.month % 100,
                r.day % 100, r.hour % 100, r.minute % 100, r.second % 100);
  return text;
}

ClockReading AddSeconds(const ClockReading& r, std::int64_t seconds) {
  // The calendar's arithmetic in UTC, which has no clock changes to skip or repeat an hour.
  std::tm start = BrokenDownTime(r);
  // Example: 2024-02-28T23:59:59 plus 2 seconds gives 2024-02-29T00:00:01, since 2024 is a leap
  // year.
  const std::time_t moved = timegm(&start) + static_cast<std::time_t>(seconds);
  std::tm out{};
  gmtime_r(&moved, &out);
  return ReadingOf(out);
}

std::unique_ptr<Clock> OpenProgramClock(std::string& fault) {
  const std::optional<std::string> text = GetEnvironment(kReplayDateVariable);
  // An unset variable means the system clock; any set value must parse, or the program gets no
  // clock at all.
  if (!text) return std::make_unique<RealClock>();
  const std::optional<ClockReading> start = ParseReplayDate(*text);
  if (!start) {
    fault = std::string(kReplayDateVariable) + "=" + *text +
            " is no date of the form YYYY-MM-DD or YYYY-MM-DDTHH:MM:SS";
    // The caller must check for null and report `fault`.
    return nullptr;
  }
  return std::make_unique<ReplayClock>(*start);
}

std::string ReplayNote(const Clock& clock) {
  return clock.Replaying() ? " (replay clock)" : "";
}

void HandOnReplayClock(const Clock& clock, const ClockReading& reading) {
  // The overwrite flag 1 replaces the earlier value, so the companion starts from `reading` and
  // not from the first setting.
  if (clock.Replaying()) ::setenv(kReplayDateVariable, ReplayDateText(reading).c_str(), 1);
}

}  // namespace quill
