// The signals that end a call: a hang-up (SIGHUP), a broken connection (SIGPIPE) and a request to
// stop (SIGTERM, or SIGINT from a board stopped with Ctrl-C, which sends it to its doors) only
// raise a flag, so the door ends the session itself and still hands the drop file back to the
// board instead of dying on the spot.
#pragma once

namespace quill {

/// Installs the flag-raising handlers for SIGHUP, SIGPIPE, SIGTERM and SIGINT. System calls they
/// interrupt are not restarted, so a blocked write or wait returns and the flag is seen at once.
void InstallLineSignals();

/// True once one of those signals has arrived.
bool LineSignalRaised();

/// Forgets a raised signal (used when a test raises one on purpose).
void ClearLineSignal();

/// Installs a handler for SIGWINCH, which a board sends when it changes the size of the door's
/// pseudo-terminal to the caller's new one: it only raises a flag, and interrupts the door's
/// wait for keys so that the new size is taken at once.
void InstallWindowSignal();

/// True once SIGWINCH has arrived since the last call (which forgets it).
bool TakeWindowSignal();

/// While alive, the keyboard's interrupt and quit keys (SIGINT, SIGQUIT) do not reach the door:
/// they belong to the program the sysop runs in the foreground (the shell of the F5 key). The
/// handlers before it come back when it ends.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts();
  ~IgnoreInterrupts();
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  void* savedInterrupt_;
  void* savedQuit_;
};

}  // namespace quill
