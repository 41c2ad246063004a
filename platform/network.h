// Sockets for the door server and its connector: listening (on an address, or on the sockets a
// service manager hands over through LISTEN_FDS), accepting with the peer's address, connecting,
// and reading and writing without ever blocking, so one slow peer never holds the others.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace quill {

/// A socket listening on `host`:`port` (a numeric IPv4 or IPv6 address), non-blocking; -1 with
/// `error` set when it cannot be made.
int ListenOn(const std::string& host, int port, std::string& error);

/// The listening sockets systemd hands over (LISTEN_FDS, checked against LISTEN_PID), made
/// non-blocking; empty when none were handed over. The variables are removed so that a child
/// never takes them for its own.
std::vector<int> InheritedListeners();

/// An accepted connection: its descriptor (non-blocking, -1 when none waited) and the peer's
/// numeric address.
struct Accepted {
  int descriptor = -1;
  std::string address;
  bool outOfDescriptors = false;  ///< none was taken because the process or system has no more
};

/// Raises the process's limit of open descriptors to the most it may have; returns the limit
/// it has now.
long RaiseDescriptorLimit();
Accepted AcceptConnection(int listener);

/// Connects to `host`:`port` (a name or address), waiting at most `timeoutMillis`; -1 with
/// `error` set on failure. The socket is left non-blocking.
int ConnectTo(const std::string& host, int port, int timeoutMillis, std::string& error);

/// What one read brought.
enum class ReadOutcome { kData, kNothing, kClosed };

/// Appends what is waiting on `fd` (at most `limit` bytes) to `into`. kClosed: end of stream,
/// a hang-up or an error.
ReadOutcome ReadAvailable(int fd, std::string& into, size_t limit);

/// Writes as much of `from` as `fd` takes now and removes it from `from`; false when the peer is
/// gone.
bool WriteAvailable(int fd, std::string& from);

/// Sends one byte as TCP urgent data (rlogin's control byte to the client).
void SendUrgentByte(int fd, std::uint8_t byte);

/// Closes a descriptor (ignoring errors).
void CloseDescriptor(int fd);

/// Makes a descriptor non-blocking.
void SetNonBlocking(int fd);

/// A descriptor to wait on and what happened to it.
struct PollEntry {
  int descriptor = -1;
  bool wantRead = false;
  bool wantWrite = false;
  bool readable = false;  ///< data, end of stream or an error waits
  bool writable = false;
};

/// Waits until one of the entries is ready, a signal arrives or `millis` pass; fills each
/// entry's outcome.
void PollDescriptors(std::vector<PollEntry>& entries, int millis);

/// Many descriptors waited on at once (epoll): each is told once what is wanted of it, and a
/// wait hands back only those that are ready, so a thousand idle connections cost a busy one
/// nothing.
class DescriptorWatch {
 public:
  DescriptorWatch();
  ~DescriptorWatch();
  DescriptorWatch(const DescriptorWatch&) = delete;
  DescriptorWatch& operator=(const DescriptorWatch&) = delete;

  /// Watches `fd` for what is wanted, or changes what is wanted of it; a call that changes
  /// nothing costs nothing.
  void Watch(int fd, bool wantRead, bool wantWrite);
  /// Stops watching `fd`; call it before the descriptor is closed.
  void Forget(int fd);

  struct Ready {
    int descriptor = -1;
    bool readable = false;  ///< data, end of stream or an error waits (when reading is wanted)
    bool writable = false;
  };
  /// Waits until a watched descriptor is ready, a signal arrives or `millis` pass.
  std::vector<Ready> Wait(int millis);

 private:
  int epoll_ = -1;
  std::unordered_map<int, std::uint32_t> wanted_;  // the events each descriptor is watched for
};

}  // namespace quill
