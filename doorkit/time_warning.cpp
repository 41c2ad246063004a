#include "doorkit/time_warning.h"

#include <algorithm>
#include <string>

#include "doorkit/boxes.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/status_line.h"

namespace quill {
namespace {

constexpr std::int64_t kLongestLead = 60;

std::string SecondsText(std::int64_t seconds) {
  return std::to_string(seconds) + (seconds == 1 ? " second." : " seconds.");
}

// The warning on the message row, the caller's cursor left where his answer is typed.
void ShowWarning(Door& door, const std::string& text) {
  CallerRecord& c = door.caller;
  TimeWarnings& warnings = door.timeWarnings;
  const int cursorRow = c.cursorRow;
  const int cursorColumn = c.cursorCol;
  if (!warnings.covered) {
    warnings.covered.emplace();
    if (c.localDisplay) {
      SavedRow before;
      SaveRow(door, kMessageRow, before);
      warnings.covered->before = before;
    }
  }
  ClearToEol(door, kMessageRow, 1, Black);
  Display(door, text, {.fore = Yellow, .beep = true, .row = kMessageRow, .col = 1});
  SaveRow(door, kMessageRow, warnings.covered->shown);
  Display(door, "", {.row = cursorRow, .col = cursorColumn});
}

std::string TimeUpWarningText(std::int64_t seconds) {
  return "Your time is nearly used up: your visit ends in " + SecondsText(seconds);
}

std::string IdleWarningText(std::int64_t seconds) {
  return "Are you still there? Without a key your visit ends in " + SecondsText(seconds);
}

}  // namespace

std::int64_t WarningLead(std::int64_t lengthSeconds) {
  return std::min(kLongestLead, lengthSeconds / 2);
}

void WarnBeforeLimits(Door& door, std::int64_t idleSeconds) {
  const CallerRecord& c = door.caller;
  TimeWarnings& warnings = door.timeWarnings;

  // The caller's time ends the visit when it is spent (CheckTime); the whole of it is what the
  // board granted with the sysop's changes.
  const std::int64_t timeUp = SecondsLeft(door);
  const std::int64_t timeLength = (static_cast<std::int64_t>(c.timeAllowed) - c.timeAdjust) * 60;
  if (timeUp > WarningLead(timeLength)) {
    warnings.timeWarned = false;  // not yet, or the sysop gave more time
  } else if (timeUp > 0 && !warnings.timeWarned) {
    warnings.timeWarned = true;
    ShowWarning(door, TimeUpWarningText(timeUp));
  }

  const std::int64_t idleLimit = c.keyboardTimeout;
  if (idleSeconds < idleLimit - WarningLead(idleLimit)) {
    warnings.idleWarned = false;  // a key since the last warning
  } else if (idleSeconds < idleLimit && !warnings.idleWarned) {
    warnings.idleWarned = true;
    ShowWarning(door, IdleWarningText(idleLimit - idleSeconds));
  }
}

void TakeWarningAway(Door& door) {
  TimeWarnings& warnings = door.timeWarnings;
  if (!warnings.covered) return;
  const TimeWarnings::Covered covered = *warnings.covered;
  warnings.covered.reset();
  if (!covered.before) {
    CallerRecord& c = door.caller;
    const int cursorRow = c.cursorRow;
    const int cursorColumn = c.cursorCol;
    ClearToEol(door, kMessageRow, 1, Black);
    Display(door, "", {.row = cursorRow, .col = cursorColumn});
    return;
  }
  SavedRow now;
  SaveRow(door, kMessageRow, now);
  // A row drawn over since the warning is the door's again: nothing to give back.
  if (now != covered.shown) return;
  RestoreRow(door, kMessageRow, *covered.before);
}

}  // namespace quill
