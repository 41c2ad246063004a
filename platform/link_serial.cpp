/*
 * Opens a serial terminal device without waiting for its carrier, then hands the descriptor to a
 * link that owns it, reads and writes through it, and is put in raw mode with flow control. When
 * the device reports modem lines, DTR and RTS are raised at once, and the base link calls
 * LineDropped to learn that DCD has fallen.
 */
#include "platform/link_serial.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/link_fd.h"

namespace quill {
namespace {

class SerialLink final : public FdLink {
 public:
  explicit SerialLink(int fd) : FdLink(fd, fd, true), fd_(fd) {
    int status = 0;
    // A device that answers TIOCMGET has modem lines; one that does not is never judged by its DCD
    // line.
    hasModemLines_ = ::ioctl(fd_, TIOCMGET, &status) == 0;
    if (hasModemLines_) {
      int raise = TIOCM_DTR | TIOCM_RTS;
      ::ioctl(fd_, TIOCMBIS, &raise);
    }
  }

 protected:
  bool LineDropped() override {
    if (!hasModemLines_) return false;
    int status = 0;
    // A status that can no longer be read counts as a dropped line.
    if (::ioctl(fd_, TIOCMGET, &status) != 0) return true;
    return (status & TIOCM_CAR) == 0;
  }

 private:
  int fd_;
  bool hasModemLines_ = false;
};

}  // namespace

std::unique_ptr<Link> OpenSerialLink(const std::string& device, int& errnoValue) {
  // O_NONBLOCK only for the opening itself, which would otherwise wait for the carrier.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    errnoValue = errno;
    return nullptr;
  }
  if (!::isatty(fd)) {
    errnoValue = ENOTTY;
    ::close(fd);
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // Only O_NONBLOCK is cleared; when F_GETFL fails the descriptor stays non-blocking.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  auto link = std::make_unique<SerialLink>(fd);
  link->MakeRaw(true);
  return link;
}

}  // namespace quill
