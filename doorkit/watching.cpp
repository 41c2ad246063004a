/*
 * Builds this node's summary for the sysop's watchers, taking minutes left from a fresh time
 * accounting and idle time from the monotonic count.
 */
#include "doorkit/watching.h"

#include <algorithm>

#include "doorkit/door.h"
#include "doorkit/status_line.h"
#include "doorkit/time_check.h"

namespace quill {

watch::NodeSummary DescribeNode(Door& door) {
  UpdateTimeAccounting(door);
  const CallerRecord& c = door.caller;
  watch::NodeSummary summary;
  summary.node = c.nodeNumber;
  summary.minutesLeft = c.timeLeft;
  // Clamped at zero so a negative idle count cannot wrap into the unsigned field.
  summary.idleSeconds = static_cast<std::uint32_t>(std::max<std::int64_t>(IdleSeconds(door), 0));
  summary.caller = c.userName;
  summary.detective = door.watchLabel;
  summary.terminal = c.localMode ? "local" : DescribeCallerTerminal(door.callerTerminal);
  return summary;
}

}  // namespace quill
