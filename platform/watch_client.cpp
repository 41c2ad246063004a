/*
 * Lists the nodes' sockets in the game directory's nodes folder, turns a path into a Unix socket
 * address, and talks to one node over a SOCK_SEQPACKET connection, where each send and each
 * receive carries one whole packet. A watcher lists sockets with FindNodeSockets and connects with
 * ConnectToNode. A socket that refused the connection can be removed with RemoveStaleSocket.
 * Packets are then exchanged with SendToNode and ReceiveFromNode, and CloseNode ends the
 * connection.
 */
#include "platform/watch_client.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/directories.h"
#include "platform/files.h"
#include "platform/watch_protocol.h"
#include "platform/watch_server.h"

namespace quill {
namespace {

// "<node>.<process>.sock" with whole numbers (a node may be negative).
bool ParseSocketName(const std::string& name, NodeSocket& socket) {
  // The name must be longer than the suffix, so ".sock" alone fails; the first dot splits node
  // from process, so "3.77.sock" gives node 3 and process 77, while "3.7.7.sock" fails because
  // "7.7" is not all digits.
  constexpr std::string_view kSuffix = ".sock";
  if (name.size() <= kSuffix.size() || name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
    return false;
  const std::string stem = name.substr(0, name.size() - kSuffix.size());
  const std::size_t dot = stem.find('.');
  if (dot == std::string::npos) return false;
  const std::string node = stem.substr(0, dot);
  const std::string process = stem.substr(dot + 1);
  // One to nine digits only, so std::stoi and std::stol cannot overflow; a node of "-" alone fails
  // because no digit follows the sign.
  const auto digits = [](const std::string& text, std::size_t from) {
    return text.size() > from && text.size() <= from + 9 &&
           text.find_first_not_of("0123456789", from) == std::string::npos;
  };
  if (!digits(node, node[0] == '-' ? 1 : 0) || !digits(process, 0)) return false;
  socket.node = std::stoi(node);
  socket.processId = std::stol(process);
  return true;
}

}  // namespace

std::vector<NodeSocket> FindNodeSockets(std::string_view gameFolder) {
  std::vector<NodeSocket> sockets;
  // A folder that cannot be opened gives an empty list.
  DIR* folder = ::opendir(PathInFolder(gameFolder, kNodesFolder).c_str());
  if (folder == nullptr) return sockets;
  while (const dirent* entry = ::readdir(folder)) {
    NodeSocket socket;
    if (!ParseSocketName(entry->d_name, socket)) continue;
    socket.name = std::string(kNodesFolder) + "/" + entry->d_name;
    socket.path = PathInFolder(gameFolder, socket.name);
    struct stat info {};
    // lstat does not follow links, so only an entry that is itself a socket is kept.
    if (::lstat(socket.path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
    sockets.push_back(socket);
  }
  ::closedir(folder);
  // readdir returns entries in no set order, so the list is sorted by node, then by process id.
  std::sort(sockets.begin(), sockets.end(), [](const NodeSocket& a, const NodeSocket& b) {
    return a.node != b.node ? a.node < b.node : a.processId < b.processId;
  });
  return sockets;
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  std::string name = path;
  // An address holds 107 bytes: a socket deep below the root is named from the working
  // directory when that is shorter (the working directory is only a shorter way to say it).
  if (name.size() >= sizeof(address.sun_path) && !name.empty() && name.front() == '/') {
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here) != nullptr) {
      // Only a path that begins with the working directory and a slash is shortened: with working
      // directory /a/b, /a/b/nodes/3.77.sock becomes nodes/3.77.sock, while /a/bc/x.sock stays as
      // it is.
      const std::string prefix = std::string(here) + "/";
      if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    }
  }
  // The test counts the terminating zero, which memcpy copies with the name (size() + 1 bytes).
  if (name.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  return true;
}

NodeConnection ConnectToNode(const std::string& path) {
  NodeConnection result;
  sockaddr_un address{};
  if (!SocketAddress(path, address)) {
    result.error = error::kBadFileName;
    return result;
  }
  // Non-blocking: a door that stopped accepting (stopped, or stuck) fills its queue, and a
  // blocking connect would then wait for ever.
  const int descriptor = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (descriptor < 0) {
    result.error = ErrorNumberFromErrno(errno);
    return result;
  }
  // With SOCK_NONBLOCK a full queue of pending connections fails at once with EAGAIN, marked busy;
  // ECONNREFUSED, nobody listening on the socket, is marked stale. Every failure closes the
  // descriptor.
  if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    result.stale = errno == ECONNREFUSED;
    result.busy = errno == EAGAIN;
    result.error = ErrorNumberFromErrno(errno);
    ::close(descriptor);
    return result;
  }
  // Once connected, blocking mode is put back, so SendToNode waits while the socket is full; if
  // F_GETFL fails the socket stays non-blocking.
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  result.descriptor = descriptor;
  return result;
}

void RemoveStaleSocket(const std::string& path) {
  ::unlink(path.c_str());
}

// A seqpacket send carries the whole packet or fails. A send cut short by a signal is retried, and
// any other failure returns false. MSG_NOSIGNAL turns a vanished peer into an error instead of
// SIGPIPE.
bool SendToNode(int descriptor, const std::string& packet) {
  for (;;) {
    const ssize_t sent = ::send(descriptor, packet.data(), packet.size(), MSG_NOSIGNAL);
    if (sent == static_cast<ssize_t>(packet.size())) return true;
    if (sent < 0 && errno == EINTR) continue;
    return false;
  }
}

std::optional<std::string> ReceiveFromNode(int descriptor, int timeoutMillis, bool& closed) {
  closed = false;
  pollfd fd{descriptor, POLLIN, 0};
  const int ready = ::poll(&fd, 1, timeoutMillis);
  // A time-out or a failed poll gives nothing, with closed left false.
  if (ready <= 0) return std::nullopt;
  // One byte more than the largest packet: a longer packet arrives cut to kMostPacketBytes + 1
  // bytes, which ReadPacket refuses, instead of looking like a packet of allowed size.
  std::string packet(watch::kMostPacketBytes + 1, '\0');
  const ssize_t received = ::recv(descriptor, packet.data(), packet.size(), MSG_DONTWAIT);
  // MSG_DONTWAIT keeps recv from blocking if nothing can be read after all; EAGAIN and EINTR are
  // not a closing, while zero bytes (the door closed) or any other error set closed.
  if (received < 0 && (errno == EAGAIN || errno == EINTR)) return std::nullopt;
  if (received <= 0) {
    closed = true;
    return std::nullopt;
  }
  packet.resize(static_cast<std::size_t>(received));
  return packet;
}

// A negative descriptor, as a failed connect leaves, is ignored.
void CloseNode(int descriptor) {
  if (descriptor >= 0) ::close(descriptor);
}

}  // namespace quill
