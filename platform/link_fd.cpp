#include "platform/link_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/signals.h"

namespace quill {
namespace {

// Bytes written per call: small enough that a write never blocks long once poll() said the line
// has room, so a hang-up or signal is noticed between pieces.
constexpr size_t kWritePiece = 512;
// How long one wait for room on the line lasts before the carrier is looked at again.
constexpr int kWriteWaitMillis = 200;
// Before the door lets go of a caller who is still there, the caller's side gets this long at
// most to take what was sent, and this long to take anything more before it counts as stuck.
constexpr std::int64_t kTakeAllMillis = 2000;
constexpr std::int64_t kTakeMoreMillis = 500;
// A pseudo-terminal does not tell how much its board has not read yet: the board gets this
// long, which a board that reads while its door runs needs at the most.
constexpr std::int64_t kPseudoTerminalTakeMillis = 250;
constexpr int kTakeLookMillis = 20;

// Unix 98 pseudo-terminal slaves (/dev/pts/N) have majors 136-143.
bool IsPseudoTerminalSlave(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  const unsigned int kind = major(st.st_rdev);
  return kind >= 136 && kind <= 143;
}

std::int64_t MonotonicMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

FdLink::FdLink(int inputFd, int outputFd, bool ownsDescriptors)
    : input_(inputFd), output_(outputFd), owns_(ownsDescriptors) {}

FdLink::~FdLink() {
  ClosePort();
}

void FdLink::MakeRaw(bool serialLine) {
  if (!::isatty(input_) || ::tcgetattr(input_, &savedTerminal_) != 0) return;
  termios raw = savedTerminal_;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXANY);
  // XON/XOFF is flow control only on a real serial line. On a pseudo-terminal or socket a caller's
  // Ctrl-S would stop the door's output, and with it every clock the door keeps.
  if (serialLine) {
    raw.c_iflag |= IXON | IXOFF;
  } else {
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  }
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8 | CREAD;
  if (serialLine) {
    raw.c_cflag |= CRTSCTS | CLOCAL;
    // Closing (or re-opening) the port must not drop DTR: the board keeps the call.
    raw.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    savedTerminal_.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  }
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(input_, TCSANOW, &raw) == 0) restoreTerminal_ = true;
}

bool FdLink::Lost() {
  if (!lost_ && (LineSignalRaised() || LineDropped())) lost_ = true;
  return lost_;
}

void FdLink::Fill() {
  if (!open_ || Lost()) return;
  if (readPosition_ == received_.size()) {
    received_.clear();
    readPosition_ = 0;
  }
  pollfd fd{input_, POLLIN, 0};
  if (::poll(&fd, 1, 0) <= 0) return;
  if ((fd.revents & POLLNVAL) != 0) {
    lost_ = true;
    return;
  }
  if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
  char buffer[4096];
  const ssize_t n = ::read(input_, buffer, sizeof buffer);
  if (n > 0) {
    received_.append(buffer, static_cast<size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    lost_ = true;  // end of input, or the terminal hung up (EIO)
  }
}

bool FdLink::CharactersWaiting() {
  if (readPosition_ == received_.size()) Fill();
  if (Lost()) return false;
  return readPosition_ < received_.size();
}

int FdLink::ReadCharacter() {
  if (!CharactersWaiting()) return -1;
  return static_cast<unsigned char>(received_[readPosition_++]);
}

void FdLink::DiscardInput() {
  received_.clear();
  readPosition_ = 0;
  if (!open_) return;
  if (::isatty(input_)) ::tcflush(input_, TCIFLUSH);
  // Sockets and pipes have no flush: read what is there and drop it.
  for (int i = 0; i < 64 && !lost_; ++i) {
    Fill();
    if (received_.empty()) break;
    received_.clear();
    readPosition_ = 0;
  }
}

bool FdLink::SendText(std::string_view bytes) {
  auto lastProgress = std::chrono::steady_clock::now();
  while (!bytes.empty()) {
    if (!open_ || Lost()) return false;
    if (stallLimitMillis_ > 0 &&
        std::chrono::steady_clock::now() - lastProgress >
            std::chrono::milliseconds(stallLimitMillis_)) {
      lost_ = true;  // the other end takes nothing any more: as good as gone
      return false;
    }
    pollfd fd{output_, POLLOUT, 0};
    const int ready = ::poll(&fd, 1, kWriteWaitMillis);
    if (ready < 0) continue;   // a signal: the flag is looked at above
    if (ready == 0) continue;  // flow control holds the line
    if ((fd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      lost_ = true;
      return false;
    }
    const ssize_t n = ::write(output_, bytes.data(), std::min(bytes.size(), kWritePiece));
    if (n > 0) {
      sentAny_ = true;
      bytes.remove_prefix(static_cast<size_t>(n));
      lastProgress = std::chrono::steady_clock::now();
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      lost_ = true;  // EPIPE, EIO: the caller is gone
      return false;
    }
  }
  return true;
}

bool FdLink::CarrierMissing() {
  if (!open_) return false;
  return Lost();
}

void FdLink::AwaitCallerTook() {
  if (!sentAny_ || Lost()) return;
  const std::int64_t start = MonotonicMillis();
  if (IsPseudoTerminalSlave(output_)) {
    while (!Lost() && MonotonicMillis() - start < kPseudoTerminalTakeMillis)
      ::poll(nullptr, 0, kTakeLookMillis);
    return;
  }
  // TIOCOUTQ on a serial line, SIOCOUTQ (the same request) on a socket: bytes sent and not yet
  // taken by the other side.
  int queued = 0;
  if (::ioctl(output_, TIOCOUTQ, &queued) != 0) return;
  std::int64_t lastShrink = start;
  while (queued > 0 && !Lost()) {
    const std::int64_t now = MonotonicMillis();
    if (now - start >= kTakeAllMillis || now - lastShrink >= kTakeMoreMillis) return;
    ::poll(nullptr, 0, kTakeLookMillis);
    int left = 0;
    if (::ioctl(output_, TIOCOUTQ, &left) != 0) return;
    if (left < queued) lastShrink = MonotonicMillis();
    queued = left;
  }
}

void FdLink::ClosePort() {
  if (!open_) return;
  AwaitCallerTook();
  open_ = false;
  if (restoreTerminal_) ::tcsetattr(input_, TCSANOW, &savedTerminal_);
  restoreTerminal_ = false;
  if (owns_) {
    ::close(input_);
    if (output_ != input_) ::close(output_);
  }
}

std::optional<LinkScreenSize> FdLink::ScreenSize() {
  winsize size{};
  if (!open_ || ::ioctl(output_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return std::nullopt;
  return LinkScreenSize{.columns = size.ws_col, .rows = size.ws_row};
}

std::unique_ptr<Link> OpenStdioLink() {
  auto link = std::make_unique<FdLink>(STDIN_FILENO, STDOUT_FILENO, false);
  link->MakeRaw(false);
  return link;
}

std::unique_ptr<Link> OpenDescriptorLink(int descriptor, int& errnoValue) {
  const int flags = descriptor < 0 ? -1 : ::fcntl(descriptor, F_GETFD);
  if (flags < 0) {
    errnoValue = descriptor < 0 ? EBADF : errno;
    return nullptr;
  }
  // The caller's descriptor must never reach a child program (the sysop's shell above all).
  ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
  auto link = std::make_unique<FdLink>(descriptor, descriptor, false);
  link->MakeRaw(false);
  return link;
}

void KeepStandardErrorOffTheLine() {
  struct stat out {};
  struct stat err {};
  const bool sameFile = ::fstat(STDOUT_FILENO, &out) == 0 && ::fstat(STDERR_FILENO, &err) == 0 &&
                        out.st_dev == err.st_dev && out.st_ino == err.st_ino;
  if (!sameFile && !::isatty(STDERR_FILENO)) return;
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  ::dup2(null, STDERR_FILENO);
  ::close(null);
}

}  // namespace quill
