// The door server: one event loop (epoll) over the listening sockets, every caller's connection
// and every running door's socket. It never waits on one of them: an opening not done
// within a few seconds is dropped, and a slow caller only fills his own buffer.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/connector_keys.h"
#include "server/server_config.h"
#include "server/web_files.h"

namespace quill {

class Clock;

struct DoorServerSettings {
  ServerConfig config;
  std::optional<SecretKey> serverKey;  ///< needed when a board takes the connector
  std::string doorProgram;
  std::vector<int> listeners;
  WebFiles web;  ///< the play page's files, for boards that take browser callers
  std::function<void(const std::string&)> log;  ///< one line per event
  const Clock* clock = nullptr;  ///< the time every wait is counted on; the system's when none
};

/// Runs until a request to stop; then hangs up every door (each saves its caller's case and
/// writes its drop file back) and waits for them a few seconds. Returns the exit status.
int RunDoorServer(DoorServerSettings settings);

}  // namespace quill
