// A caller's window that changes during the call: the screen is sent again at the new size, a
// window too small for the game is told so over the screen, and when it is large enough again
// the game's screen comes back whole, the notice gone.
#include "doorkit/terminal_resize.h"

#include <gtest/gtest.h>

#include "door_fixture.h"
#include "platform/console_model.h"

namespace quill {
namespace {

TEST(TerminalResize, ANoticeOfATooSmallWindowGoesWhenTheWindowGrowsBack) {
  DoorFixture f;
  f.door.callerTerminal.SizeChanged(80, 25, FactSource::kProbe);
  f.door.wire.Start(true, f.door.callerTerminal);
  SendToCaller(f.door, "\x1b[0;37;40m\x1b[2J\x1b[H\x1b[20;1HThe game's row twenty");
  PresentCaller(f.door);

  ConsoleModel caller;  // the caller's terminal, fed what the door sent
  caller.SetWindow(1, 25);
  const auto seen = [&f, &caller] {
    PresentCaller(f.door);
    caller.Write(f.link.sent);
    f.link.sent.clear();
    return caller.RowText(20).substr(0, 42);
  };

  f.link.screenSize = LinkScreenSize{.columns = 70, .rows = 20, .fromTelnet = true};
  TakeScreenSizeChange(f.door);
  EXPECT_EQ(seen(), "Quillmoor needs 80x24; yours is now 70x20.");

  f.link.screenSize = LinkScreenSize{.columns = 80, .rows = 25, .fromTelnet = true};
  TakeScreenSizeChange(f.door);
  EXPECT_EQ(seen().substr(0, 21), "The game's row twenty");
}

}  // namespace
}  // namespace quill
