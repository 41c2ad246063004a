/*
 * Reads the system clock as a local calendar reading, a monotonic millisecond count and a blocking
 * sleep, and converts readings to and from the C library's broken-down time and into fixed-width
 * date and time text.
 */
#include "platform/clock.h"

#include <cstdio>
#include <ctime>
#include <thread>

namespace quill {

ClockReading RealClock::Now() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own tm rather than a shared static buffer.
  localtime_r(&now, &local);
  return ReadingOf(local);
}

std::tm BrokenDownTime(const ClockReading& r) {
  std::tm time{};
  // tm counts years from 1900 and months from 0, and ReadingOf undoes both: March 2024 becomes
  // tm_year 124, tm_mon 2 and back.
  time.tm_year = r.year - 1900;
  time.tm_mon = r.month - 1;
  time.tm_mday = r.day;
  time.tm_hour = r.hour;
  time.tm_min = r.minute;
  time.tm_sec = r.second;
  return time;
}

ClockReading ReadingOf(const std::tm& time) {
  return ClockReading{time.tm_year + 1900, time.tm_mon + 1, time.tm_mday,
                      time.tm_hour,        time.tm_min,     time.tm_sec};
}

std::int64_t RealClock::MonotonicMillis() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // 5 s and 250000000 ns give 5 × 1000 + 250 = 5250.
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void RealClock::SleepMillis(std::int64_t millis) {
  if (millis > 0) std::this_thread::sleep_for(std::chrono::milliseconds(millis));
}

std::string DateText(const ClockReading& r) {
  char text[16];
  // The modulo caps each field at its width, so the text is at most "12-31-2024" plus the
  // terminator and fits the buffer.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", r.month % 100, r.day % 100, r.year % 10000);
  return text;
}

std::string TimeText(const ClockReading& r) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", r.hour % 100, r.minute % 100, r.second % 100);
  return text;
}

std::int32_t SecondsOfDay(const ClockReading& r) { return r.hour * 3600 + r.minute * 60 + r.second; }

std::int64_t UnixSecondsNow() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leapYear = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // 1900 is divisible by 100 but not 400, so its February has 28 days, while 2000's has 29;
  // `month` must be 1-12, since it indexes the table directly.
  return month == 2 && leapYear ? 29 : kDays[month - 1];
}

}  // namespace quill
