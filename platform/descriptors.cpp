// Descriptor checks (see descriptors.h).
#include "platform/descriptors.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

namespace quill {

bool IsOpenSocket(int fd) {
  if (fd < 0) return false;
  struct stat st {};
  // fstat fails on a closed descriptor, so a closed one and a non-socket both give false.
  return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

bool IsOpenDescriptor(int fd) {
  return fd >= 0 && ::fcntl(fd, F_GETFD) != -1;
}

bool DescriptorHungUp(int fd) {
  if (fd < 0) return false;
  pollfd check{fd, POLLIN, 0};
  // A zero timeout makes this a check without waiting; no event, or a failing poll, counts as not
  // hung up.
  if (::poll(&check, 1, 0) <= 0) return false;
  return (check.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace quill
