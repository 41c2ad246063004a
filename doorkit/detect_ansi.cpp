#include "doorkit/detect_ansi.h"

#include "doorkit/carrier.h"
#include "doorkit/door.h"
#include "doorkit/input.h"

namespace quill {
namespace {

constexpr int kTries = 2;
constexpr std::int64_t kAnswerMillis = 2000;
// After the "[" the rest of the report ("24;80R") follows within moments; it is read and dropped
// so that it never reaches an answer as typed keys.
constexpr std::int64_t kReportTailMillis = 500;
constexpr int kPollMillis = 20;

// Waits until the link has a byte or the deadline passes; false at the deadline.
bool AwaitByte(Door& door, std::int64_t deadline) {
  for (;;) {
    if (door.link->CharactersWaiting()) return true;
    WatchCarrier(door);
    const std::int64_t left = deadline - door.clock.MonotonicMillis();
    if (left <= 0) return false;
    WaitForKeys(door, static_cast<int>(std::min<std::int64_t>(left, kPollMillis)));
  }
}

void DropReportTail(Door& door) {
  const std::int64_t deadline = door.clock.MonotonicMillis() + kReportTailMillis;
  while (AwaitByte(door, deadline)) {
    if (door.link->ReadCharacter() == 'R') break;
  }
  door.link->DiscardInput();
}

}  // namespace

void DetectAnsi(Door& door) {
  CallerRecord& c = door.caller;
  if (c.localMode == 1 || door.link == nullptr) {
    if (c.localMode == 1) c.ansiOn = -1;
    return;
  }
  for (int attempt = 0; attempt < kTries; ++attempt) {
    door.link->DiscardInput();
    door.callerKeys.Reset();
    SendToCaller(door, "\x1b[6n");
    WatchCarrier(door);
    const std::int64_t deadline = door.clock.MonotonicMillis() + kAnswerMillis;
    while (AwaitByte(door, deadline)) {
      if (door.link->ReadCharacter() == '[') {
        c.ansiOn = -1;
        DropReportTail(door);
        return;
      }
    }
  }
}

}  // namespace quill
