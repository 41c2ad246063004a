#include "platform/wait.h"

#include <poll.h>

#include <initializer_list>

namespace quill {

void PollInputWait::WaitForInput(int linkDescriptor, int keyboardDescriptor, int millis) {
  if (millis <= 0) return;
  pollfd fds[2];
  nfds_t count = 0;
  for (int fd : {linkDescriptor, keyboardDescriptor}) {
    if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
  }
  // Any outcome (a byte, a hang-up, a signal, the time-out) sends the loop round once more.
  (void)::poll(fds, count, millis);
}

}  // namespace quill
