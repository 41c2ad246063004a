// Blanks taken off the ends of fields and lines, and letters put in one case.
#include "platform/text.h"

#include <gtest/gtest.h>

#include "support/table_cases.h"

namespace quill {
namespace {

TEST(TextTest, TrimsBlanksAndTabsOrBlanksOnly) {
  const struct {
    const char* text;
    const char* trimmed;          // blanks and tabs off both ends
    const char* lineTrimmed;      // blanks, tabs and carriage returns off both ends
    const char* blanksTrimmed;    // blanks off both ends
    const char* leadingTrimmed;   // blanks off the start
    const char* trailingTrimmed;  // blanks off the end
  } cases[] = {
      {"  Ann Lee  ", "Ann Lee", "Ann Lee", "Ann Lee", "Ann Lee  ", "  Ann Lee"},
      {"\t Ann \t", "Ann", "Ann", "\t Ann \t", "\t Ann \t", "\t Ann \t"},
      {"end \r", "end \r", "end", "end \r", "end \r", "end \r"},
      {"      ", "", "", "", "", ""},
      {"", "", "", "", "", ""},
      {"Ann", "Ann", "Ann", "Ann", "Ann", "Ann"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EscapedBytes(c.text));
    EXPECT_EQ(Trimmed(c.text), c.trimmed);
    EXPECT_EQ(LineTrimmed(c.text), c.lineTrimmed);
    EXPECT_EQ(BlanksTrimmed(c.text), c.blanksTrimmed);
    EXPECT_EQ(LeadingBlanksTrimmed(c.text), c.leadingTrimmed);
    EXPECT_EQ(TrailingBlanksTrimmed(c.text), c.trailingTrimmed);
  }
}

TEST(TextTest, ChangesTheCaseOfAsciiLettersOnly) {
  // 0x84 and 0x8E are a and A with diaeresis in code page 437: never changed.
  EXPECT_EQ(UpperCase("door.sys \x84z1"), "DOOR.SYS \x84Z1");
  EXPECT_EQ(LowerCase("FD:0 \x8E"
                      "Q"),
            "fd:0 \x8Eq");
}

}  // namespace
}  // namespace quill
