// The check's simulated caller: a code page 437 ANSI terminal that answers the door's probe as
// such a terminal does and keeps the screen the caller would read.
#include "setup/door_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

TEST(SimulatedCaller, AnswersTheProbeAsACodePage437TerminalOfItsSize) {
  SimulatedCaller caller(80, 25);
  // The character-set test: CR, three UTF-8 bytes (three glyphs here), then where the cursor is.
  EXPECT_EQ(caller.Receive("\r\xEF\xBB\xBF\x1b[6n"), "\x1b[1;4R");
  // The size test: a move far beyond the bottom right stops there.
  EXPECT_EQ(caller.Receive("\x1b[999;999H\x1b[6n"), "\x1b[25;80R");
  // A request split across two reads is answered once it is whole.
  EXPECT_EQ(caller.Receive("\x1b[3;7H\x1b["), "");
  EXPECT_EQ(caller.Receive("6n"), "\x1b[3;7R");
}

TEST(SimulatedCaller, KeepsTheScreenTheCallerReads) {
  SimulatedCaller caller(10, 3);
  caller.Receive("\x1b[2J\x1b[1;1H\x1b[1;33mHello\x1b[0m\r\nWorld, wrapped");
  EXPECT_EQ(caller.ScreenLines(), (std::vector<std::string>{"Hello", "World, wra", "pped"}));
  // Scrolled off the bottom, then a line erased from its third column on.
  caller.Receive("\r\nlast\x1b[2;3H\x1b[K");
  EXPECT_EQ(caller.ScreenLines(), (std::vector<std::string>{"World, wra", "pp", "last"}));
  // Code page 437 glyphs come back as Unicode.
  SimulatedCaller boxes(10, 1);
  boxes.Receive("\xC9\xCD\xBB");
  EXPECT_EQ(boxes.ScreenLines(), (std::vector<std::string>{"╔═╗"}));
}

}  // namespace
}  // namespace quill
