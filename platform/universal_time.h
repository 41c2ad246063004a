// The calendar in Universal Time: boards in many time zones count one league day by the UTC date,
// whatever clock (the system's or a replayed one) gives the local time.
#pragma once

#include "platform/clock.h"

namespace quill {

/// The UTC reading of a local reading, through the system's time zone rules (TZ).
ClockReading UniversalTime(const ClockReading& local);

}  // namespace quill
