// How a door ended by itself, as the server's log tells it: a door that could not be run, or one
// a signal killed, is a fault for the sysop to look at, not an ordinary end of a call.
#pragma once

#include <string>

#include "platform/child_program.h"

namespace quill {

/// "the door ended", "the door died of signal 11 (SIGSEGV)" or "the door could not be started
/// (exit status 127)".
std::string HowDoorEnded(const EndedChild& ended);

}  // namespace quill
