#include "platform/watch_server.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/directories.h"
#include "platform/files.h"
#include "platform/watch_client.h"

namespace quill {
namespace {

// A connection that has not said what it wants within this time is closed.
constexpr std::int64_t kSilenceMillis = 5000;
// More connections than this at once are refused (each watcher costs a screen's copy).
constexpr std::size_t kMostConnections = 16;
// Keys typed by watchers and not yet read by the door; a flood beyond this is dropped.
constexpr std::size_t kMostPendingKeys = 256;
constexpr int kListenBacklog = 8;

// The nodes/ folder, made 0700 when missing; an existing one must be a folder of this user and
// is made 0700 (the sockets of every node lie in it). Returns 0 or an error number.
int PrepareFolder(std::string_view gameFolder) {
  const std::string folder = PathInFolder(gameFolder, kNodesFolder);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return ErrorNumberFromErrno(errno);
  int error = 0;
  switch (NodesFolderState(gameFolder, error)) {
    case NodesFolder::Ours:
      break;
    case NodesFolder::Unreadable:
      return error;
    case NodesFolder::Missing:
    case NodesFolder::Foreign:
      return error::kPathFileAccessError;
  }
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return ErrorNumberFromErrno(errno);
  if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
    return ErrorNumberFromErrno(errno);
  return 0;
}

bool PeerIsThisUser(int descriptor) {
  ucred peer{};
  socklen_t length = sizeof(peer);
  return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
         length == sizeof(peer) && peer.uid == ::geteuid();
}

}  // namespace

NodesFolder NodesFolderState(std::string_view gameFolder, int& error) {
  struct stat info {};
  if (::lstat(PathInFolder(gameFolder, kNodesFolder).c_str(), &info) != 0) {
    if (errno == ENOENT) return NodesFolder::Missing;
    error = ErrorNumberFromErrno(errno);
    return NodesFolder::Unreadable;
  }
  // A symbolic link could lead the sockets (and their removal) anywhere: never followed.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return NodesFolder::Foreign;
  return NodesFolder::Ours;
}

std::string NodeSocketPath(int node, long processId) {
  return std::string(kNodesFolder) + "/" + std::to_string(node) + "." +
         std::to_string(processId) + ".sock";
}

std::string OwnNodeSocketPath(int node) {
  return NodeSocketPath(node, ::getpid());
}

std::unique_ptr<WatchServer> WatchServer::Open(std::string_view gameFolder,
                                               const ConsoleModel& console, const Clock& clock,
                                               int node, Describe describe, int& error) {
  error = PrepareFolder(gameFolder);
  if (error != 0) return nullptr;
  // A door killed on this node left its socket behind; nobody listens on it any more.
  for (const NodeSocket& socket : FindNodeSockets(gameFolder))
    if (socket.node == node && ConnectToNode(socket.path).stale) RemoveStaleSocket(socket.path);
  const std::string path = PathInFolder(gameFolder, OwnNodeSocketPath(node));
  // Bound and listening under a hidden name first, then renamed: a socket under a node's name
  // always has a door behind it until that door ends, so a failed connect means a stale one.
  const std::string making =
      PathInFolder(gameFolder, std::string(kNodesFolder) + "/." + std::to_string(node) + "." +
                               std::to_string(::getpid()) + ".new");
  sockaddr_un address{};
  // Watchers must be able to reach it under its final name too.
  if (!SocketAddress(path, address) || !SocketAddress(making, address)) {
    error = error::kBadFileName;
    return nullptr;
  }
  const int listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    error = ErrorNumberFromErrno(errno);
    return nullptr;
  }
  ::unlink(making.c_str());
  // Made 0600 from the start (the door is single-threaded, so the mask is only briefly changed).
  const mode_t mask = ::umask(0177);
  const bool bound = ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::umask(mask);
  if (!bound || ::listen(listener, kListenBacklog) != 0 ||
      ::rename(making.c_str(), path.c_str()) != 0) {
    error = ErrorNumberFromErrno(errno);
    ::unlink(making.c_str());
    ::close(listener);
    return nullptr;
  }
  return std::unique_ptr<WatchServer>(
      new WatchServer(console, clock, listener, path, std::move(describe)));
}

WatchServer::WatchServer(const ConsoleModel& console, const Clock& clock, int listener,
                         std::string path, Describe describe)
    : console_(console),
      clock_(clock),
      listener_(listener),
      path_(std::move(path)),
      describe_(std::move(describe)) {}

WatchServer::~WatchServer() {
  for (Connection& connection : connections_) ::close(connection.descriptor);
  ::close(listener_);
  ::unlink(path_.c_str());
}

void WatchServer::AcceptWatchers() {
  for (;;) {
    const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (descriptor < 0) return;
    if (!PeerIsThisUser(descriptor) || connections_.size() >= kMostConnections) {
      ::close(descriptor);
      continue;
    }
    Connection connection;
    connection.descriptor = descriptor;
    connection.openedMillis = clock_.MonotonicMillis();
    connections_.push_back(std::move(connection));
  }
}

bool WatchServer::SendPacket(Connection& connection, const std::string& packet) {
  const ssize_t sent =
      ::send(connection.descriptor, packet.data(), packet.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  if (sent == static_cast<ssize_t>(packet.size())) return true;
  if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
    connection.behind = true;
  } else {
    connection.closing = true;  // the watcher is gone
  }
  return false;
}

void WatchServer::SendScreen(Connection& connection, const watch::Screen& now, bool whole) {
  whole = whole || connection.wholeDue;
  const std::string packet = watch::ScreenPacket(connection.shown, now, whole);
  if (packet.empty()) {
    connection.behind = false;
    return;
  }
  if (SendPacket(connection, packet)) {
    connection.shown = now;
    connection.behind = false;
    connection.wholeDue = false;
  }
}

void WatchServer::Handle(Connection& connection, const watch::Message& message) {
  switch (message.type) {
    case watch::kQuery:
      if (!message.payload.empty() || connection.watching) break;
      if (describe_) {
        watch::NodeSummary summary = describe_();
        summary.processId = static_cast<std::uint32_t>(::getpid());
        SendPacket(connection, watch::NodePacket(summary));
      }
      connection.closing = true;  // the answer stays readable after the close
      return;
    case watch::kWatch:
      if (!message.payload.empty() || connection.watching) break;
      connection.watching = true;
      connection.wholeDue = true;
      SendScreen(connection, watch::TakeScreen(console_), true);
      return;
    case watch::kKey:
      if (!connection.watching) break;
      if (const std::optional<int> key = watch::ReadKey(message.payload)) {
        if (keys_.size() < kMostPendingKeys) keys_.push_back(*key);
        return;
      }
      break;
    default:
      break;
  }
  connection.closing = true;  // a protocol error
}

void WatchServer::ReadMessages(Connection& connection) {
  char buffer[watch::kMostWatcherPacketBytes + 1];
  while (!connection.closing) {
    const ssize_t received = ::recv(connection.descriptor, buffer, sizeof(buffer), MSG_DONTWAIT);
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // The end, an error, or a packet longer than any watcher message (it arrives cut short).
    if (received <= 0 || static_cast<std::size_t>(received) > watch::kMostWatcherPacketBytes) {
      connection.closing = true;
      break;
    }
    const std::optional<watch::Message> message =
        watch::ReadPacket(std::string_view(buffer, static_cast<std::size_t>(received)));
    if (!message) {
      connection.closing = true;
      break;
    }
    Handle(connection, *message);
  }
  if (!connection.closing && !connection.watching &&
      clock_.MonotonicMillis() - connection.openedMillis > kSilenceMillis)
    connection.closing = true;
}

void WatchServer::DropClosed() {
  std::erase_if(connections_, [](const Connection& connection) {
    if (connection.closing) ::close(connection.descriptor);
    return connection.closing;
  });
}

void WatchServer::Present(const ConsoleModel& model) {
  if (connections_.empty()) return;
  bool anyWatching = false;
  for (const Connection& connection : connections_) anyWatching |= connection.watching;
  if (!anyWatching) return;
  const watch::Screen now = watch::TakeScreen(model);
  for (Connection& connection : connections_)
    if (connection.watching && !connection.closing) SendScreen(connection, now, false);
  DropClosed();
}

void WatchServer::SayEnded(const ConsoleModel& model, const std::string& reason) {
  Present(model);
  const std::string packet = watch::EndPacket(reason);
  for (Connection& connection : connections_)
    if (connection.watching && !connection.closing) SendPacket(connection, packet);
}

int WatchServer::PollKey() {
  if (keys_.empty()) {
    AcceptWatchers();
    bool anyBehind = false;
    for (Connection& connection : connections_) {
      ReadMessages(connection);
      anyBehind |= connection.watching && connection.behind && !connection.closing;
    }
    if (anyBehind) {
      const watch::Screen now = watch::TakeScreen(console_);
      for (Connection& connection : connections_)
        if (connection.watching && connection.behind && !connection.closing)
          SendScreen(connection, now, false);
    }
    DropClosed();
  }
  if (keys_.empty()) return 0;
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

void WatchServer::AddWaitDescriptors(std::vector<WaitDescriptor>& descriptors) const {
  descriptors.push_back(WaitDescriptor{listener_, false});
  for (const Connection& connection : connections_) {
    descriptors.push_back(WaitDescriptor{connection.descriptor, false});
    if (connection.behind) descriptors.push_back(WaitDescriptor{connection.descriptor, true});
  }
}

int WatchServer::WatcherCount() const {
  return static_cast<int>(std::count_if(connections_.begin(), connections_.end(),
                                        [](const Connection& c) { return c.watching; }));
}

}  // namespace quill
