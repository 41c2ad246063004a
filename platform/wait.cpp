#include "platform/wait.h"

#include <poll.h>

#include <initializer_list>
#include <vector>

namespace quill {

void PollInputWait::WaitForInput(int linkDescriptor, int keyboardDescriptor,
                                 std::span<const WaitDescriptor> more, int millis) {
  if (millis <= 0) return;
  std::vector<pollfd> fds;
  fds.reserve(2 + more.size());
  for (int fd : {linkDescriptor, keyboardDescriptor}) {
    if (fd >= 0) fds.push_back(pollfd{fd, POLLIN, 0});
  }
  for (const WaitDescriptor& extra : more) {
    if (extra.descriptor >= 0)
      fds.push_back(pollfd{extra.descriptor, static_cast<short>(extra.writable ? POLLOUT : POLLIN), 0});
  }
  // Any outcome (a byte, a hang-up, a signal, the time-out) sends the loop round once more.
  (void)::poll(fds.data(), fds.size(), millis);
}

}  // namespace quill
