// The table of drop-file formats: each row is found by its own file name (an earlier row whose
// name ends a later one's would take its files) and by its kind.
#include "doorkit/dropfiles/drop_file_formats.h"

#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

TEST(DropFileFormatsTest, EachFormatIsFoundByItsNameInAnyCaseAndByItsKind) {
  for (const DropFileFormat& format : DropFileFormats()) {
    SCOPED_TRACE(format.name);
    std::string lower = std::string("/bbs/node1/") + format.name;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const std::string& path : {std::string(format.name), lower}) {
      const DropFileFormat* found = DropFileFormatOfPath(path);
      ASSERT_NE(found, nullptr) << path;
      EXPECT_EQ(found->kind, format.kind) << path;
    }
    EXPECT_EQ(DropFileFormatOfKind(format.kind), &format);
    // Every text format has a reader; only the binary ones are read another way.
    EXPECT_EQ(format.parse == nullptr, format.step == DropFileStep::BinaryUserFile);
  }
  EXPECT_EQ(DropFileFormatOfPath("/bbs/EXITINFO.BBS"), nullptr);
  EXPECT_EQ(DropFileFormatOfKind(DropFileKind::kNone), nullptr);
}

}  // namespace
}  // namespace quill
