// The one way the door ends its process. It never returns: it throws ProcessEnd, which only
// main() catches, so that destructors run (the sysop's terminal is restored, the link released)
// and tests can observe the exit status.
#pragma once

namespace quill {

struct ProcessEnd {
  int exitStatus;
};

[[noreturn]] inline void EndProcess(int exitStatus) { throw ProcessEnd{exitStatus}; }

}  // namespace quill
