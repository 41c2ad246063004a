// Sockets for the door server and its connector (see network.h).
#include "platform/network.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/environment.h"

namespace quill {
namespace {

// systemd's first handed-over descriptor.
constexpr int kFirstListenFd = 3;

// Parses only numeric IPv4, then IPv6 text, with no name lookup. On success it sets the family,
// the port in network order and the matching length; anything else, such as a host name, gives
// false with the address zeroed.
bool FillAddress(const std::string& host, int port, sockaddr_storage& address, socklen_t& length) {
  address = {};
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
  if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    length = sizeof(sockaddr_in);
    return true;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
  if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    length = sizeof(sockaddr_in6);
    return true;
  }
  return false;
}

std::string AddressText(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr, text,
              sizeof text);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr;
    // An IPv4 caller on a dual-stack socket is named by its IPv4 address.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
      inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
    } else {
      inet_ntop(AF_INET6, &v6, text, sizeof text);
    }
  }
  // An unknown family yields an empty string.
  return text;
}

void NoDelay(int fd) {
  // Keys and echoes are single bytes: they leave at once instead of waiting for a full segment.
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

void SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Returns a non-blocking, close-on-exec listening descriptor, or -1 with a message in `error`; the
// host must be numeric, since FillAddress does no lookup.
int ListenOn(const std::string& host, int port, std::string& error) {
  sockaddr_storage address;
  socklen_t length = 0;
  if (port < 1 || port > 65535 || !FillAddress(host, port, address, length)) {
    error = "not a numeric address and port: " + host + ":" + std::to_string(port);
    return -1;
  }
  const int fd = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = strerror(errno);
    return -1;
  }
  int on = 1;
  // Lets a restarted server bind the port while old connections sit in TIME_WAIT; a failure here
  // is ignored.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 1024) != 0) {
    error = host + ":" + std::to_string(port) + ": " + strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

// Takes the listening sockets systemd handed over, only when LISTEN_PID names this process:
// LISTEN_FDS of them, numbered upward from 3. A count of zero or below gives none.
std::vector<int> InheritedListeners() {
  std::vector<int> listeners;
  const std::optional<std::string> pid = GetEnvironment("LISTEN_PID");
  const std::optional<std::string> count = GetEnvironment("LISTEN_FDS");
  if (pid && count && atol(pid->c_str()) == static_cast<long>(getpid())) {
    const int n = atoi(count->c_str());
    for (int fd = kFirstListenFd; n > 0 && fd < kFirstListenFd + n; ++fd) {
      // Marked close-on-exec and non-blocking, like the sockets ListenOn makes.
      fcntl(fd, F_SETFD, FD_CLOEXEC);
      SetNonBlocking(fd);
      listeners.push_back(fd);
    }
  }
  // Cleared in every case, so a child process never takes the same descriptors for its own.
  unsetenv("LISTEN_PID");
  unsetenv("LISTEN_FDS");
  unsetenv("LISTEN_FDNAMES");
  return listeners;
}

Accepted AcceptConnection(int listener) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  Accepted accepted;
  accepted.descriptor = accept4(listener, reinterpret_cast<sockaddr*>(&address), &length,
                                SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (accepted.descriptor >= 0) {
    NoDelay(accepted.descriptor);
    accepted.address = AddressText(address);
  } else {
    // Tells a full descriptor table apart from a connection that failed or was not yet waiting.
    accepted.outOfDescriptors = errno == EMFILE || errno == ENFILE;
  }
  return accepted;
}

// Lifts the soft limit on open descriptors to the hard one and returns the limit now in force:
// 1024 when it cannot be read, and 1048576 (1 << 20) when it is unlimited.
long RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? 1L << 20 : static_cast<long>(limit.rlim_cur);
}

// Resolves the host by name, then tries each address in turn until one connects within
// timeoutMillis; returns the connected non-blocking descriptor or -1, with `error` naming the last
// failure.
int ConnectTo(const std::string& host, int port, int timeoutMillis, std::string& error) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int failed = getaddrinfo(host.c_str(), service.c_str(), &hints, &found)) {
    error = host + ": " + gai_strerror(failed);
    return -1;
  }
  int fd = -1;
  // Kept only when no address yields a socket at all; each failed attempt overwrites it.
  error = host + ":" + service + ": no address";
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) continue;
    int result = connect(fd, a->ai_addr, a->ai_addrlen);
    // A non-blocking connect reports EINPROGRESS; writability within the timeout means it
    // finished, and SO_ERROR then says how. No event in time counts as ETIMEDOUT.
    if (result != 0 && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int soError = ETIMEDOUT;
      if (poll(&p, 1, timeoutMillis) == 1) {
        socklen_t length = sizeof soError;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length);
      }
      // Set so that strerror below names the outcome of the wait.
      errno = soError;
      result = soError == 0 ? 0 : -1;
    }
    if (result != 0) {
      error = host + ":" + service + ": " + strerror(errno);
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd >= 0) NoDelay(fd);
  return fd;
}

// Reads at most `limit` bytes, and never more than 16384, in one call and appends them. Returns
// kNothing when no data is ready or a signal broke in, kClosed at end of file or on any other
// error; `reset`, when given, tells a connection reset from an orderly close.
ReadOutcome ReadAvailable(int fd, std::string& into, size_t limit, bool* reset) {
  char buffer[16384];
  const ssize_t n = read(fd, buffer, std::min(limit, sizeof buffer));
  if (n > 0) {
    into.append(buffer, static_cast<size_t>(n));
    return ReadOutcome::kData;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
    return ReadOutcome::kNothing;
  if (reset != nullptr) *reset = n < 0 && errno == ECONNRESET;
  return ReadOutcome::kClosed;
}

// Sends as much of `from` as the descriptor takes, erasing what left; true when everything went
// out or the descriptor is merely full, false on any other error. MSG_NOSIGNAL keeps a closed peer
// from raising SIGPIPE.
bool WriteAvailable(int fd, std::string& from) {
  while (!from.empty()) {
    const ssize_t n = send(fd, from.data(), from.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) {
      // A pseudo-terminal's master side.
      const ssize_t written = write(fd, from.data(), from.size());
      // A pseudo-terminal that takes no more reports EAGAIN, and the rest stays in `from` for
      // later.
      if (written < 0) return errno == EAGAIN || errno == EINTR;
      from.erase(0, static_cast<size_t>(written));
      continue;
    }
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    from.erase(0, static_cast<size_t>(n));
  }
  return true;
}

// Sends one byte as TCP urgent data; the result is not checked.
void SendUrgentByte(int fd, std::uint8_t byte) {
  send(fd, &byte, 1, MSG_OOB | MSG_NOSIGNAL);
}

void CloseDescriptor(int fd) {
  if (fd >= 0) close(fd);
}

// Polls every entry once for up to `millis` milliseconds and sets readable and writable only for
// what each entry asked for; a timeout or a failed poll clears both.
void PollDescriptors(std::vector<PollEntry>& entries, int millis) {
  std::vector<pollfd> fds(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    fds[i].fd = entries[i].descriptor;
    fds[i].events = static_cast<short>((entries[i].wantRead ? POLLIN : 0) |
                                       (entries[i].wantWrite ? POLLOUT : 0));
  }
  const int ready = poll(fds.data(), fds.size(), millis);
  for (size_t i = 0; i < entries.size(); ++i) {
    const short got = ready > 0 ? fds[i].revents : 0;
    // A hang-up or an error is seen by the next read, so it counts as readable.
    entries[i].readable =
        (got & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0 && entries[i].wantRead;
    entries[i].writable = (got & (POLLOUT | POLLERR | POLLHUP)) != 0 && entries[i].wantWrite;
  }
}

// wanted_ remembers each descriptor's requested events, so Watch knows whether to add or modify
// and Wait can filter what epoll reports.
DescriptorWatch::DescriptorWatch() : epoll_(epoll_create1(EPOLL_CLOEXEC)) {}

DescriptorWatch::~DescriptorWatch() {
  if (epoll_ >= 0) close(epoll_);
}

void DescriptorWatch::Watch(int fd, bool wantRead, bool wantWrite) {
  const std::uint32_t events = (wantRead ? EPOLLIN : 0u) | (wantWrite ? EPOLLOUT : 0u);
  const auto known = wanted_.find(fd);
  // Unchanged interest costs no system call.
  if (known != wanted_.end() && known->second == events) return;
  epoll_event event{};
  event.events = events;
  event.data.fd = fd;
  epoll_ctl(epoll_, known == wanted_.end() ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &event);
  wanted_[fd] = events;
}

void DescriptorWatch::Forget(int fd) {
  // Only a descriptor that was watched is removed from the epoll set.
  if (wanted_.erase(fd) == 0) return;
  epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
}

// Takes at most 256 events per call; with level-triggered epoll, descriptors still ready are
// reported by the next Wait. A failed epoll_wait gives an empty list.
std::vector<DescriptorWatch::Ready> DescriptorWatch::Wait(int millis) {
  epoll_event events[256];
  const int count = epoll_wait(epoll_, events, 256, millis);
  std::vector<Ready> ready;
  for (int i = 0; i < count; ++i) {
    const int fd = events[i].data.fd;
    const std::uint32_t got = events[i].events;
    const std::uint32_t wanted = wanted_[fd];
    // A hang-up or an error is seen by the next read, so it counts as readable; it is reported
    // whatever was asked, and left for when reading is wanted again.
    ready.push_back({fd, (got & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0 && (wanted & EPOLLIN) != 0,
                     (got & (EPOLLOUT | EPOLLERR | EPOLLHUP)) != 0 && (wanted & EPOLLOUT) != 0});
  }
  return ready;
}

}  // namespace quill
