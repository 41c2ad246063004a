/*
 * Creates a uniquely named file from the prefix plus mkstemp's six X's and writes all of
 * `contents`, resuming short writes and retrying ones interrupted by signals; `name` is set only
 * after close succeeds.
 */
#include "platform/temporary_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files.h"

namespace quill {

int WriteTemporaryFile(std::string_view prefix, std::string_view contents, std::string& name) {
  std::string pattern = std::string(prefix) + "XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return ErrorNumberFromErrno(errno);
  size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write sets no errno, so it is reported as ENOSPC.
    if (n <= 0) {
      const int error = ErrorNumberFromErrno(n < 0 ? errno : ENOSPC);
      ::close(fd);
      ::unlink(pattern.c_str());
      return error;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    const int error = ErrorNumberFromErrno(errno);
    ::unlink(pattern.c_str());
    return error;
  }
  name = pattern;
  return 0;
}

}  // namespace quill
