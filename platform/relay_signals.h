// Signals of the programs that relay a caller (the door server and its connector): a request to
// stop (SIGTERM, SIGINT, SIGHUP), a change of the terminal's size (SIGWINCH) and a child's end
// (SIGCHLD) only raise flags that the event loop reads; a broken connection (SIGPIPE) is ignored, since every write
// reports it.
#pragma once

namespace quill {

/// Installs the handlers (system calls they interrupt are not restarted, so poll() returns).
void InstallRelaySignals();

/// True once a request to stop has arrived.
bool StopRequested();

/// True when the terminal's size changed since the last call (the flag is cleared).
bool TakeWindowChange();

/// True when a child may have ended since the last call (the flag is cleared), so that the
/// children are looked for only then.
bool TakeChildEnded();

}  // namespace quill
