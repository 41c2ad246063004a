// A door that ends by itself is logged by how it ended: killed by a signal, never run, or ended.
#include "server/door_ending.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace quill {
namespace {

TEST(DoorEnding, TheLogSaysHowTheDoorEnded) {
  const struct {
    EndedChild ended;
    const char* how;
  } cases[] = {
      {{100, 0, 0}, "the door ended"},
      {{100, 1, 0}, "the door ended"},
      {{100, 127, 0}, "the door could not be started (exit status 127)"},
      {{100, -1, SIGSEGV}, "the door died of signal 11 (SIGSEGV)"},
      {{100, -1, SIGKILL}, "the door died of signal 9 (SIGKILL)"},
  };
  for (const auto& c : cases) EXPECT_EQ(HowDoorEnded(c.ended), c.how) << c.ended.status;
}

}  // namespace
}  // namespace quill
