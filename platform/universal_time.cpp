#include "platform/universal_time.h"

#include <ctime>

namespace quill {

ClockReading UniversalTime(const ClockReading& local) {
  std::tm broken{};
  broken.tm_year = local.year - 1900;
  broken.tm_mon = local.month - 1;
  broken.tm_mday = local.day;
  broken.tm_hour = local.hour;
  broken.tm_min = local.minute;
  broken.tm_sec = local.second;
  broken.tm_isdst = -1;  // the zone's rules say whether summer time was in force
  const std::time_t moment = std::mktime(&broken);
  std::tm universal{};
  gmtime_r(&moment, &universal);
  return ClockReading{universal.tm_year + 1900, universal.tm_mon + 1, universal.tm_mday,
                      universal.tm_hour,        universal.tm_min,     universal.tm_sec};
}

}  // namespace quill
