// How the 80 × 25 console fits the sysop's window.
#include "platform/terminal_layout.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

// Table of window sizes and the mode each must get. At least 25 lines by 80 columns mirrors all 25
// rows, even in a larger window. Exactly 24 lines with 80 or more columns is condensed to 23 model
// rows. A window narrower than 80 columns or shorter than 24 lines is too small and mirrors no
// rows; for example, 25 x 79 fails on its width alone.
TEST(TerminalLayoutTest, ModeForWindowSize) {
  const struct {
    int lines;
    int columns;
    MirrorMode mode;
    int modelRows;
  } cases[] = {
      {25, 80, MirrorMode::Full, 25},      {50, 132, MirrorMode::Full, 25},
      {24, 80, MirrorMode::Condensed, 23}, {24, 200, MirrorMode::Condensed, 23},
      {23, 80, MirrorMode::TooSmall, 0},   {25, 79, MirrorMode::TooSmall, 0},
      {20, 60, MirrorMode::TooSmall, 0},   {0, 0, MirrorMode::TooSmall, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseMirrorMode(c.lines, c.columns), c.mode) << c.lines << "x" << c.columns;
    EXPECT_EQ(MirroredModelRows(ChooseMirrorMode(c.lines, c.columns)), c.modelRows);
  }
}

TEST(TerminalLayoutTest, TooSmallMessageNamesBothSizesAndFitsTheWindow) {
  // All three windows are too small. The message must fit their width and still keep "80 x 24" and
  // the window's own size unbroken; 24 x 79 misses by one column.
  for (const auto& [lines, columns] : {std::pair{20, 60}, std::pair{10, 30}, std::pair{24, 79}}) {
    const std::vector<std::string> message = TooSmallMessage(lines, columns);
    ASSERT_FALSE(message.empty());
    for (const std::string& line : message) EXPECT_LE(static_cast<int>(line.size()), columns);
    // Each size stays whole on one line.
    for (const std::string& size :
         {std::string("80 x 24"), std::to_string(columns) + " x " + std::to_string(lines)}) {
      bool found = false;
      for (const std::string& line : message) found = found || line.find(size) != std::string::npos;
      EXPECT_TRUE(found) << size << " in a window of " << columns << " x " << lines;
    }
  }
}

TEST(TerminalLayoutTest, TinyWindowsGetWhatFits) {
  // A 4-column, 2-line window still gets two lines no wider than 4, while a 0 x 0 window gets no
  // lines at all.
  const std::vector<std::string> message = TooSmallMessage(2, 4);
  EXPECT_EQ(message.size(), 2u);
  for (const std::string& line : message) EXPECT_LE(line.size(), 4u);
  EXPECT_TRUE(TooSmallMessage(0, 0).empty());
}

}  // namespace
}  // namespace quill
