#include "doorkit/time_check.h"

#include <algorithm>

#include "doorkit/carrier.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/end_session.h"
#include "doorkit/serial.h"
#include "doorkit/session_clock.h"
#include "doorkit/status_line.h"
#include "doorkit/time_warning.h"

namespace quill {
namespace {

// Routines outside the input loop may reset caller.lastActivity themselves (in seconds of the
// day); a change there restarts the monotonic count too.
void FollowLastActivity(Door& door) {
  CallerRecord& c = door.caller;
  if (c.lastActivity < 1) c.lastActivity = SecondsSinceMidnight(door);
  if (door.lastActivityMillis == 0 || c.lastActivity != door.lastActivitySeen) {
    door.lastActivitySeen = c.lastActivity;
    door.lastActivityMillis = door.clock.MonotonicMillis();
  }
}

bool InReopenWindow(std::int64_t idle) {
  return (idle >= 50 && idle <= 55) || (idle >= 110 && idle <= 115);
}

}  // namespace

void NoteActivity(Door& door) {
  door.caller.lastActivity = SecondsSinceMidnight(door);
  door.lastActivitySeen = door.caller.lastActivity;
  door.lastActivityMillis = door.clock.MonotonicMillis();
}

KeyWait::KeyWait(Door& door) : door_(door) {
  FollowLastActivity(door);
  const std::int64_t now = door.clock.MonotonicMillis();
  const std::int64_t workBegan = std::max(door.waitEndedMillis, door.lastActivityMillis);
  if (door.waitEndedMillis != 0 && now > workBegan) door.lastActivityMillis += now - workBegan;
}

KeyWait::~KeyWait() {
  door_.waitEndedMillis = door_.clock.MonotonicMillis();
}

std::int64_t IdleSeconds(Door& door) {
  FollowLastActivity(door);
  return (door.clock.MonotonicMillis() - door.lastActivityMillis) / 1000;
}

std::string KeyboardTimeoutText(int keyboardTimeout) {
  return "Keyboard timeout after " + std::to_string(keyboardTimeout / 60) + "." +
         std::to_string((keyboardTimeout % 60) * 100 / 60) + " minutes . . .";
}

void CheckTime(Door& door) {
  CallerRecord& c = door.caller;
  const std::int64_t idle = IdleSeconds(door);
  if (c.keyboardTimeout < 60) c.keyboardTimeout = 300;

  if (idle > c.keyboardTimeout) {
    ClearForLastWords(door);
    NewLines(door, 2);
    Display(door, KeyboardTimeoutText(c.keyboardTimeout),
            {.fore = LightRed, .beep = true, .newLine = true, .center = true});
    Delay(door, 3);
    door.endReason = "inactivity: no key for " + std::to_string(c.keyboardTimeout) + " seconds";
    EndSession(door, Goodbye::Say);
  }
  // The caller's time, to the second: the visit ends when the minutes granted are spent.
  UpdateTimeAccounting(door);
  if (SecondsLeft(door) <= 0) {
    ClearForLastWords(door);
    NewLines(door, 1);
    Display(door, "Sorry, but your time has expired!",
            {.fore = LightRed, .beep = true, .newLine = true, .center = true});
    door.endReason = "time limit: the caller's time was used up";
    EndSession(door, Goodbye::Say);
  }
  WarnBeforeLimits(door, idle);
  door.console.MoveCursor(c.cursorRow, c.cursorCol);
  // Re-opening revives a serial port that a modem or driver left in a bad state during a pause;
  // a link on standard input and output or an inherited descriptor has nothing to revive.
  if (!c.localMode && door.linkIsDevice && InReopenWindow(idle)) {
    if (ReopenPort(door)) {
      if (door.link == nullptr || door.link->CarrierMissing()) CarrierLost(door);
      c.localMode = false;
    }
  }
}

}  // namespace quill
