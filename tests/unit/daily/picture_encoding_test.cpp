// The compact pictures draw what the versions they replace draw, cell for cell, over a blank
// screen and over a busy one, and leave the cursor and the colours where those left them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "daily/ansi_art.h"
#include "house_fixture.h"
#include "platform/console_model.h"
#include "platform/screen_patch.h"

namespace quill {
namespace {

// What a caller sees of a cell: its character, background and blink, and its foreground unless
// the character is a blank (a blank shows no foreground).
bool SeenAlike(Cell a, Cell b) {
  const int mask = a.character == ' ' ? 0xF0 : 0xFF;
  return a.character == b.character && (a.attribute & mask) == (b.attribute & mask);
}

std::string Before(const std::string& name) {
  std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/tests/unit/daily/pictures_before/" + name,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Now(const std::string& name) {
  if (name.rfind("murder", 0) == 0) return RenderHousePicture(testing::LoadPlan(name[6] - '0'));
  std::string picture;
  if (name.rfind("plan", 0) == 0) {
    EXPECT_EQ(RenderHousePlanPage(testing::LoadPlan(name[4] - '0'), picture), "");
  } else {
    const std::string art = name.substr(0, name.size() - 4) + ".art";
    EXPECT_EQ(RenderScreenTemplate(testing::SourceDataFile(art), picture), "");
  }
  return picture;
}

// The door's console as a picture finds it: the text window of the game, and either blank or
// full of other characters in every colour, with the cursor and a bright blinking colour left
// somewhere by what was drawn before.
ConsoleModel Screen(bool busy) {
  ConsoleModel console;
  console.SetWindow(1, 23);
  if (busy) {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column)
        console.PutCell(row, column, static_cast<std::uint8_t>('!' + (row * 7 + column) % 90),
                        static_cast<std::uint8_t>((row * 13 + column * 5) % 256));
    }
    console.Write("\x1b[12;40H\x1b[1;5;33;44m");
  }
  return console;
}

// What a caller sees of every cell, the cursor and the colour the next character gets; then one
// more character, which shows where a pending wrap at column 80 would put it.
void ExpectSameScreens(ConsoleModel& before, ConsoleModel& now, const std::string& what) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const Cell a = before.CellAt(row, column);
        const Cell b = now.CellAt(row, column);
        ASSERT_TRUE(SeenAlike(a, b))
            << what << " pass " << pass << " row " << row << " column " << column << ": "
            << int(a.character) << "/" << int(a.attribute) << " against " << int(b.character) << "/"
            << int(b.attribute);
      }
    }
    ASSERT_EQ(before.CursorRow(), now.CursorRow()) << what;
    ASSERT_EQ(before.CursorColumn(), now.CursorColumn()) << what;
    ASSERT_EQ(before.Attribute(), now.Attribute()) << what;
    before.Write("Z");
    now.Write("Z");
  }
}

TEST(PictureEncoding, EveryPictureDrawsTheCellsOfTheVersionItReplacesInFewerBytes) {
  for (const char* name : {"murder1.ans", "murder2.ans", "plan1.ans", "plan2.ans", "open1.ans",
                           "open2.ans", "alibi.ans"}) {
    const std::string before = Before(name);
    const std::string now = Now(name);
    ASSERT_FALSE(before.empty()) << name;
    EXPECT_LT(now.size() * 10, before.size() * 9) << name << ": " << now.size() << " bytes";
    for (bool busy : {false, true}) {
      ConsoleModel beforeScreen = Screen(busy);
      ConsoleModel nowScreen = Screen(busy);
      beforeScreen.Write(before);
      nowScreen.Write(now);
      ExpectSameScreens(beforeScreen, nowScreen, std::string(name) + (busy ? " busy" : " blank"));
    }
  }
}

TEST(PictureEncoding, ColourIsSetOnlyWhereItChanges) {
  const struct {
    int from;
    int to;
    const char* expected;
  } cases[] = {
      // After a reset both colours are named: a terminal's own defaults may differ.
      {-1, 0x07, "\x1b[0;37;40m"},      // unknown: a reset says it all
      {-1, 0x1e, "\x1b[0;1;33;44m"},    // yellow on blue from nothing known
      {0x07, 0x07, ""},                 // no change
      {0x03, 0x0e, "\x1b[1;33m"},       // cyan to yellow: brighter and a new colour
      {0x0e, 0x03, "\x1b[0;36;40m"},    // brightness goes: a reset, then the colour
      {0x0e, 0x0c, "\x1b[31m"},         // bright stays
      {0x8f, 0x0f, "\x1b[0;1;37;40m"},  // blink goes
      {0x1f, 0x0f, "\x1b[40m"},         // the background alone
      {0x1e, 0x07, "\x1b[0;37;40m"},    // back to the normal colour
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AttributeChange(c.from, static_cast<std::uint8_t>(c.to)), c.expected)
        << c.from << " -> " << c.to;
    ConsoleModel console;
    if (c.from >= 0) console.SetAttribute(static_cast<std::uint8_t>(c.from));
    console.Write(AttributeChange(c.from, static_cast<std::uint8_t>(c.to)));
    EXPECT_EQ(console.Attribute(), c.to) << c.from << " -> " << c.to;
  }
}

}  // namespace
}  // namespace quill
