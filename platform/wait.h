// Waiting for the next key without burning the processor: the input loop sleeps in poll() on the
// caller's link, the sysop's keyboard and the watchers' sockets until one of them has something,
// a signal arrives or the next event it must notice is due. An interface, so tests run the loop
// on a fake clock.
#pragma once

#include <span>

namespace quill {

/// One more descriptor to wait on besides the link and the keyboard.
struct WaitDescriptor {
  int descriptor = -1;
  bool writable = false;  ///< wake when it can take bytes, not when it has some
};

class InputWait {
 public:
  virtual ~InputWait() = default;
  /// Returns when a descriptor (-1 = none) is ready, a signal arrived or `millis` passed.
  virtual void WaitForInput(int linkDescriptor, int keyboardDescriptor,
                            std::span<const WaitDescriptor> more, int millis) = 0;
};

/// The real wait: poll() on the descriptors.
class PollInputWait final : public InputWait {
 public:
  void WaitForInput(int linkDescriptor, int keyboardDescriptor,
                    std::span<const WaitDescriptor> more, int millis) override;
};

}  // namespace quill
