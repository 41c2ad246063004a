// Descriptor checks (see descriptors.h).
#include "platform/descriptors.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace quill {

bool IsOpenSocket(int fd) {
  if (fd < 0) return false;
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

bool IsOpenDescriptor(int fd) {
  return fd >= 0 && ::fcntl(fd, F_GETFD) != -1;
}

}  // namespace quill
