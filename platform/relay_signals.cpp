// Flag-raising signal handlers for the relaying programs (see relay_signals.h).
#include "platform/relay_signals.h"

#include <signal.h>

#include <csignal>

namespace quill {
namespace {

// Each flag is set only by its handler and is read and cleared by the event loop; volatile
// sig_atomic_t is the type a handler may store to.
volatile std::sig_atomic_t stopFlag = 0;
volatile std::sig_atomic_t windowFlag = 0;
volatile std::sig_atomic_t childFlag = 0;

void RaiseStop(int) {
  stopFlag = 1;
}

void RaiseWindow(int) {
  windowFlag = 1;
}

void RaiseChild(int) {
  childFlag = 1;
}

// The empty initializer leaves sa_flags zero, so there is no SA_RESTART and interrupted calls
// return EINTR.
void Handle(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(number, &action, nullptr);
}

}  // namespace

void InstallRelaySignals() {
  Handle(SIGTERM, RaiseStop);
  Handle(SIGINT, RaiseStop);
  Handle(SIGHUP, RaiseStop);
  Handle(SIGWINCH, RaiseWindow);
  Handle(SIGCHLD, RaiseChild);
  // With SIGPIPE ignored, a write to a closed connection fails with EPIPE instead of ending the
  // process.
  Handle(SIGPIPE, SIG_IGN);
}

bool StopRequested() {
  return stopFlag != 0;
}

bool TakeWindowChange() {
  const bool changed = windowFlag != 0;
  windowFlag = 0;
  return changed;
}

// Several SIGCHLDs collapse into one true, so the caller must look for every ended child, not just
// one.
bool TakeChildEnded() {
  const bool ended = childFlag != 0;
  childFlag = 0;
  return ended;
}

}  // namespace quill
