// The door's side of watching: a Unix socket in the game directory's nodes/ folder on which the
// door offers its console (see watch_protocol.h for the messages). Only the door's own user may
// connect: the folder is 0700, the socket 0600, and every peer's user is checked. The door never
// waits on a watcher: every send is non-blocking, and a watcher that cannot take a packet gets
// what it missed in the next one.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console_watchers.h"
#include "platform/watch_protocol.h"

namespace quill {

/// What the nodes/ folder of the game directory at `gameFolder` is: missing (no node has run
/// here), a folder of this user, something else that is never used (a symbolic link, a file,
/// another user's folder), or unreadable (`error` gets the error number).
enum class NodesFolder { Missing, Ours, Foreign, Unreadable };
NodesFolder NodesFolderState(std::string_view gameFolder, int& error);

/// The socket's name for a node and process, relative to the game directory:
/// "nodes/3.12345.sock".
std::string NodeSocketPath(int node, long processId);
/// The socket's name for `node` in this process (the one WatchServer::Open makes).
std::string OwnNodeSocketPath(int node);

class WatchServer final : public ConsoleWatchers {
 public:
  using Describe = std::function<watch::NodeSummary()>;

  /// Listens in the nodes/ folder of the game directory at `gameFolder` for `node`, timing
  /// connections on `clock`;
  /// null with `error` set to an error number when the socket (NodeSocketPath) cannot be made:
  /// the door then runs without watchers. A foreign nodes/ folder is a path/file access error.
  static std::unique_ptr<WatchServer> Open(std::string_view gameFolder,
                                           const ConsoleModel& console, const Clock& clock,
                                           int node, Describe describe, int& error);
  /// Closes every connection and removes the socket.
  ~WatchServer() override;
  WatchServer(const WatchServer&) = delete;
  WatchServer& operator=(const WatchServer&) = delete;

  void Present(const ConsoleModel& model) override;
  int PollKey() override;
  void AddWaitDescriptors(std::vector<WaitDescriptor>& descriptors) const override;
  int WatcherCount() const override;

  const std::string& Path() const { return path_; }

  /// The door is ending: sends every watcher the console's last changes and why the call ended
  /// (as far as each can take them without waiting).
  void SayEnded(const ConsoleModel& model, const std::string& reason);

 private:
  struct Connection {
    int descriptor = -1;
    bool watching = false;
    bool behind = false;  ///< missed a packet: send again when the socket can take one
    bool closing = false;
    bool wholeDue = false;  ///< attached, and the whole screen not yet taken
    std::int64_t openedMillis = 0;
    watch::Screen shown;  ///< what the watcher has once it read every packet it took
  };

  WatchServer(const ConsoleModel& console, const Clock& clock, int listener, std::string path,
              Describe describe);
  void AcceptWatchers();
  void ReadMessages(Connection& connection);
  void Handle(Connection& connection, const watch::Message& message);
  void SendScreen(Connection& connection, const watch::Screen& now, bool whole);
  bool SendPacket(Connection& connection, const std::string& packet);
  void DropClosed();

  const ConsoleModel& console_;
  const Clock& clock_;
  int listener_;
  std::string path_;
  Describe describe_;
  std::vector<Connection> connections_;
  std::deque<int> keys_;
};

}  // namespace quill
