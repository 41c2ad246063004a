#include "platform/universal_time.h"

#include <ctime>

namespace quill {

ClockReading UniversalTime(const ClockReading& local) {
  std::tm broken = BrokenDownTime(local);
  broken.tm_isdst = -1;  // the zone's rules say whether summer time was in force
  const std::time_t moment = std::mktime(&broken);
  std::tm universal{};
  gmtime_r(&moment, &universal);
  return ReadingOf(universal);
}

}  // namespace quill
