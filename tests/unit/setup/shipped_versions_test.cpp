// The checksums by which qsetup tells a data file still as shipped from one a sysop edited.
#include "setup/shipped_versions.h"

#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

TEST(ShippedVersions, ReadsEveryVersionOfAFileAndNamesABadLine) {
  const std::string a(64, 'a');
  const std::string b(64, 'b');
  ShippedVersions versions;
  ASSERT_EQ(ParseShippedVersions("# comment\r\n" + ShippedLine(a, "murder1.ans") + "\n" +
                                     ShippedLine(b, "murder1.ans") + ShippedLine(a, "player.ins"),
                                 versions),
            "");
  EXPECT_EQ(versions["murder1.ans"], (std::set<std::string>{a, b}));
  EXPECT_EQ(versions["player.ins"], (std::set<std::string>{a}));

  ShippedVersions bad;
  EXPECT_EQ(ParseShippedVersions("abc  murder1.ans\n", bad), "bad line \"abc  murder1.ans\"");
  EXPECT_EQ(ParseShippedVersions(a + "\n", bad), "bad line \"" + a + "\"");
}

}  // namespace
}  // namespace quill
