// An error number as every program reports it: its words, then the number sysops search for.
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(ErrorReportTest, GivesTheWordsThenTheNumber) {
  const struct {
    int number;
    const char* report;
  } cases[] = {
      {error::kFileNotFound, "File not found (error 53)"},
      {error::kDiskFull, "Disk Full (error 61)"},
      {error::kPermissionDenied, "Permission denied (error 70)"},
      {error::kPathFileAccessError, "Path/File access error (error 75)"},
      {error::kBadFileMode, "Bad File Mode (error 54)"},
      // A number without words still says which it was.
      {0, "Undefined error (error 0)"},
      {999, "Undefined error (error 999)"},
      {-1, "Undefined error (error -1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorReport(c.number), c.report) << c.number;
}

}  // namespace
}  // namespace quill
