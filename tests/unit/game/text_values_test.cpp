/*
 * Tests TextValues, which splits text into values at line ends and commas, trims the blanks around
 * each value and skips empty entries. Its number readers return 0 on success and a distinct code
 * for each kind of failure. NumberLine is the writing side, and its output must read back to the
 * same number. AllTexts drains one reader through NextText.
 */
#include "game/text_values.h"

#include <gtest/gtest.h>

#include <vector>

namespace quill {
namespace {

// Collects values until NextText returns non-zero, so blank input yields an empty list.
std::vector<std::string> AllTexts(const std::string& text) {
  TextValues values(text);
  std::vector<std::string> all;
  std::string value;
  while (values.NextText(value) == 0) all.push_back(value);
  return all;
}

// Blank lines and a trailing Ctrl-Z yield no value. Blanks inside a value, as in "Dining Room",
// are kept.
TEST(TextValues, SeparatedByLineEndsOrCommasWithBlanksIgnored) {
  const struct {
    const char* text;
    std::vector<std::string> values;
  } cases[] = {
      {" 1 \r\n 2 \r\n", {"1", "2"}},
      {"1,2,3\n4", {"1", "2", "3", "4"}},
      {"  7 ,  8  \r\n\r\n   \r\n9", {"7", "8", "9"}},
      {"Dining Room, 3, 4,10 ,12\r\n", {"Dining Room", "3", "4", "10", "12"}},
      {"", {}},
      {"\r\n  \r\n", {}},
      {"5\r\n\x1a", {"5"}},
  };
  for (const auto& c : cases) EXPECT_EQ(AllTexts(c.text), c.values) << c.text;
}

// Signs are accepted. "x1" and "2.5" both fail with 13, 40 lies outside 0..39 and fails with 9,
// and reading past the last value gives 62.
TEST(TextValues, NumbersAreWholeAndChecked) {
  TextValues values(" 12 , -3,+4, x1, 2.5\r\n 40");
  int n = 0;
  EXPECT_EQ(values.NextNumber(n), 0);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(values.NextNumber(n), 0);
  EXPECT_EQ(n, -3);
  EXPECT_EQ(values.NextNumber(n), 0);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(values.NextNumber(n), 13);
  EXPECT_EQ(values.NextNumber(n), 13);
  EXPECT_EQ(values.NextNumberIn(0, 39, n), 9);
  EXPECT_EQ(values.NextNumber(n), 62);
}

TEST(TextValues, NumberLinesAreReadBack) {
  // A case file carries two alibi entries of any size along: every whole number comes back.
  for (int value :
       {0, 7, -25, 99, 1155, 9999999, 32222222, -123456789, 2147483647, -2147483647 - 1}) {
    // Each line ends with a blank and CRLF, and the loop covers both int extremes.
    const std::string line = NumberLine(value);
    EXPECT_EQ(line.substr(line.size() - 3), " \r\n");
    int read = -1000;
    EXPECT_EQ(TextValues(line).NextNumber(read), 0);
    EXPECT_EQ(read, value) << line;
  }
  EXPECT_EQ(NumberLine(7), " 7 \r\n");
  EXPECT_EQ(NumberLine(-1), "-1 \r\n");
}

}  // namespace
}  // namespace quill
