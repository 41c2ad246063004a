// The watcher's side of a node's socket (see watch_server.h and watch_protocol.h): finding the
// nodes' sockets in the game directory, connecting, sending and receiving packets.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sockaddr_un;

namespace quill {

/// The folder of the game directory that holds the running nodes' sockets.
inline constexpr const char* kNodesFolder = "nodes";

/// A socket found in the nodes/ folder; its name says node and process, but only a connect
/// says whether a door is behind it.
struct NodeSocket {
  std::string name;  ///< as messages name it, relative to the game directory: "nodes/3.77.sock"
  std::string path;  ///< the path to connect to
  int node = 0;
  long processId = 0;
};

/// The nodes' sockets of the nodes/ folder of the game directory at `gameFolder`, by node then
/// process (only sockets; call when NodesFolderState says the folder is this user's).
std::vector<NodeSocket> FindNodeSockets(std::string_view gameFolder);

/// The address of the socket at `path`; false when no address can hold it.
bool SocketAddress(const std::string& path, sockaddr_un& address);

/// What came of connecting to a node's socket.
struct NodeConnection {
  int descriptor = -1;  ///< -1 when the connect failed
  bool stale = false;   ///< it refused the connection: the door that made it is gone
  bool busy = false;    ///< its queue of connections is full: the door is not answering
  int error = 0;        ///< the error number when the connect failed
};

/// Connects without ever blocking; the connection, once made, blocks as usual.
NodeConnection ConnectToNode(const std::string& path);

/// Removes a socket whose door is gone.
void RemoveStaleSocket(const std::string& path);

/// Sends one packet, waiting while the socket is full; false when the door is gone.
bool SendToNode(int descriptor, const std::string& packet);

/// The next packet: nothing when none came within `timeoutMillis` (-1: wait for ever), the
/// door closed the connection or an error occurred; `closed` is set for the last two.
std::optional<std::string> ReceiveFromNode(int descriptor, int timeoutMillis, bool& closed);

void CloseNode(int descriptor);

}  // namespace quill
