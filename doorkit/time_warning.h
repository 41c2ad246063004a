// A fair warning before either limit ends the session: the caller's time and the keyboard
// time-out are each warned of once, a minute before they end it, or half way through when the
// whole limit is two minutes or less. The warning stands on the message row (the last row of a
// full page of text is the same row) until the caller's next key, which puts back what the row
// held.
#pragma once

#include <cstdint>
#include <optional>

#include "doorkit/screen_save.h"

namespace quill {

struct Door;

/// What the warnings keep between two passes of the input loop.
struct TimeWarnings {
  bool timeWarned = false;
  bool idleWarned = false;
  /// A warning on the screen: what the row held before (none when the local screen is off and
  /// does not know), and the row as the warning left it.
  struct Covered {
    std::optional<SavedRow> before;
    SavedRow shown{};
  };
  std::optional<Covered> covered;
};

/// How long before the end of a limit of `lengthSeconds` its warning comes: 60 seconds, or half
/// the limit when that is less.
std::int64_t WarningLead(std::int64_t lengthSeconds);

/// Shows a limit's warning when its moment has come (once; again only after the limit moved
/// away, by a key or by time the sysop gave): "Your time is nearly used up: your visit ends in
/// 60 seconds." or "Are you still there? Without a key your visit ends in 60 seconds."
/// `idleSeconds` is the time since the last key.
void WarnBeforeLimits(Door& door, std::int64_t idleSeconds);

/// The caller's key: a warning on the screen gives its row back.
void TakeWarningAway(Door& door);

}  // namespace quill
