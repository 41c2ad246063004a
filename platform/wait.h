// Waiting for the next key without burning the processor: the input loop sleeps in poll() on the
// caller's link and the sysop's keyboard until one of them has a byte, a signal arrives or the
// next event it must notice is due. An interface, so tests run the loop on a fake clock.
#pragma once

namespace quill {

class InputWait {
 public:
  virtual ~InputWait() = default;
  /// Returns when a descriptor (-1 = none) is readable, a signal arrived or `millis` passed.
  virtual void WaitForInput(int linkDescriptor, int keyboardDescriptor, int millis) = 0;
};

/// The real wait: poll() on the two descriptors.
class PollInputWait final : public InputWait {
 public:
  void WaitForInput(int linkDescriptor, int keyboardDescriptor, int millis) override;
};

}  // namespace quill
