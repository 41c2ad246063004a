// Reading number fields and writing numbers back the way the game shows them.
#include "platform/number_text.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(NumberValueTest, ReadsFieldsTheOrdinaryWay) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"     120", 120},
      {"    99.5", 99.5},
      {"     -25", -25},
      {"      .5", 0.5},
      {"    -2.5", -2.5},
      {"        ", 0},
      {"", 0},
      {"None", 0},
      {"  12abc ", 12},
      {"-", 0},
      {"   .", 0},
      {"99999999", 99999999},
      {"\t 7", 7},
      {"+3", 3},
      // Blanks between the characters of a number are skipped, as the old BASIC VAL did.
      {"   1 000", 1000},
      {"    - 50", -50},
      {"  12 .5 ", 12.5},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(NumberValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberTextTest, WritesNumbersAsTheGameShowsThem) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {600, " 600"}, {0, " 0"},           {-25, "-25"},          {99.5, " 99.5"}, {0.5, " .5"},
      {-0.5, "-.5"}, {1599.5, " 1599.5"}, {1234567, " 1234567"}, {12.3, " 12.3"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace quill
