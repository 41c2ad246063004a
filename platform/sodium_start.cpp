// libsodium's start (see sodium_start.h).
#include "platform/sodium_start.h"

#include <sodium.h>

#include <cstdlib>

namespace quill {

void StartSodium() {
  // A function's static is set once, and every other thread waits for it.
  static const bool started = sodium_init() >= 0;
  if (!started) std::abort();
}

}  // namespace quill
