// How a door ended (see door_ending.h).
#include "server/door_ending.h"

#include <string.h>

namespace quill {

std::string HowDoorEnded(const EndedChild& ended) {
  if (ended.signal != 0) {
    const char* name = sigabbrev_np(ended.signal);
    return "the door died of signal " + std::to_string(ended.signal) +
           (name != nullptr ? std::string(" (SIG") + name + ")" : std::string());
  }
  // The status a started child gives when the door program cannot be run at all.
  if (ended.status == 127) return "the door could not be started (exit status 127)";
  return "the door ended";
}

}  // namespace quill
