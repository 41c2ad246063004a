// Flag-raising handlers for the signals that end a call.
#include "platform/signals.h"

#include <signal.h>

#include <csignal>

namespace quill {
namespace {

// One flag serves all four line signals, so which signal arrived is not kept.
volatile std::sig_atomic_t lineSignal = 0;
volatile std::sig_atomic_t windowSignal = 0;

void RaiseFlag(int) {
  lineSignal = 1;
}

void RaiseWindowFlag(int) {
  windowSignal = 1;
}

// The default handler lets InstallLineSignals name only the signal.
void Handle(int number, void (*handler)(int) = RaiseFlag) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked write or poll returns with EINTR
  ::sigaction(number, &action, nullptr);
}

}  // namespace

void InstallWindowSignal() {
  Handle(SIGWINCH, RaiseWindowFlag);
}

// The flag is cleared only when it was set, so each SIGWINCH is reported once.
bool TakeWindowSignal() {
  if (windowSignal == 0) return false;
  windowSignal = 0;
  return true;
}

void InstallLineSignals() {
  Handle(SIGHUP);
  // A write to a dropped connection then raises the same flag as a hang-up and fails with EPIPE
  // instead of killing the door.
  Handle(SIGPIPE);
  Handle(SIGTERM);
  Handle(SIGINT);
}

bool LineSignalRaised() {
  return lineSignal != 0;
}

// Lets a test raise a line signal on purpose and still go on.
void ClearLineSignal() {
  lineSignal = 0;
}

// sigaction stores the previous SIGINT and SIGQUIT actions in the two heap structures, which the
// destructor puts back.
IgnoreInterrupts::IgnoreInterrupts()
    : savedInterrupt_(new struct sigaction), savedQuit_(new struct sigaction) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, static_cast<struct sigaction*>(savedInterrupt_));
  ::sigaction(SIGQUIT, &ignore, static_cast<struct sigaction*>(savedQuit_));
}

// The saved actions are restored before their storage is freed.
IgnoreInterrupts::~IgnoreInterrupts() {
  ::sigaction(SIGINT, static_cast<struct sigaction*>(savedInterrupt_), nullptr);
  ::sigaction(SIGQUIT, static_cast<struct sigaction*>(savedQuit_), nullptr);
  delete static_cast<struct sigaction*>(savedInterrupt_);
  delete static_cast<struct sigaction*>(savedQuit_);
}

}  // namespace quill
