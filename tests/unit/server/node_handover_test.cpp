// The DOOR.SYS a caller is handed over with: written by the door kit's writer, its 32 lines stay
// those the server has always written (line 18 included: a board's other DOOR.SYS door may read
// it), and the door kit's reader finds the caller, node, minutes and graphics in it.
#include "server/node_handover.h"

#include <gtest/gtest.h>

#include "doorkit/dropfiles/door_sys.h"

namespace quill {
namespace {

std::string Expected(const std::string& handle, int node, int minutes, const char* graphics) {
  const std::string lines[] = {"COM0:STDIO", "38400", "8", std::to_string(node), "38400", "Y",
                               "N", "N", "N", handle, "", "", "", "", "10", "1", "Never.",
                               std::to_string(minutes * 60), std::to_string(minutes), graphics,
                               "24", "N", "", "", "", "0", "Z", "0", "0", "0", "0", ""};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(NodeHandover, DoorSysKeepsItsLinesForTheDoor) {
  const struct {
    NodeCall call;
    const char* graphics;
  } cases[] = {
      {{"Ada Lovelace", 1, 60, true, 2, 80, 24}, "GR"},
      {{"SAM", 12, 1440, false, 0, 0, 0}, "NG"},
      {{"J\x81rgen", 3, 1, true, 1, 132, 50}, "GR"},  // code page 437, as it stands
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call.handle);
    const std::string text = NodeDoorSys(c.call);
    EXPECT_EQ(text, Expected(c.call.handle, c.call.node, c.call.minutes, c.graphics));

    CallerRecord read;
    DropReadContext context;
    context.isOpenSocket = [](int) { return false; };
    ASSERT_EQ(ParseDoorSys(text, read, context).error, 0);
    EXPECT_EQ(context.dropFileLink, "stdio");
    EXPECT_EQ(read.userName, c.call.handle);
    EXPECT_EQ(read.nodeNumber, c.call.node);
    EXPECT_EQ(read.timeAllowed, c.call.minutes);
    EXPECT_EQ(read.colorOn, c.call.ansi);
  }
}

}  // namespace
}  // namespace quill
