// Signals of the programs that relay a caller (the door server and its connector): a request to
// stop (SIGTERM, SIGINT, SIGHUP) and a change of the terminal's size (SIGWINCH) only raise
// flags that the event loop reads; a broken connection (SIGPIPE) is ignored, since every write
// reports it.
#pragma once

namespace quill {

/// Installs the handlers (system calls they interrupt are not restarted, so poll() returns).
void InstallRelaySignals();

/// True once a request to stop has arrived.
bool StopRequested();

/// True when the terminal's size changed since the last call (the flag is cleared).
bool TakeWindowChange();

}  // namespace quill
