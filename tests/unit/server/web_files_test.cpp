// The play page's files: read once from the page's folder, the font served as /web/font with
// the Content-Type its kind asks for, and a missing file named at start.
#include "server/web_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quill {
namespace {

class WebFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-web-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directory(folder_ / "vendor");
    for (const char* name : {"index.html", "quillmoor.js", "quillmoor.css", "vendor/xterm.js",
                             "vendor/xterm.css", "vendor/addon-fit.js"})
      Write(name, name);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
    return (folder_ / name).string();
  }

  std::filesystem::path folder_;
};

TEST_F(WebFilesTest, TheFontIsServedAsItsKind) {
  const struct {
    const char* name;
    const char* type;
  } kFonts[] = {{"mono.woff2", "font/woff2"},
                {"mono.woff", "font/woff"},
                {"mono.otf", "font/otf"},
                {"mono.ttf", "font/ttf"}};
  for (const auto& font : kFonts) {
    WebFiles files;
    ASSERT_EQ(files.Load(folder_.string(), Write(font.name, font.type)), "");
    const WebFile* served = files.Find("font");
    ASSERT_NE(served, nullptr) << font.name;
    EXPECT_EQ(served->type, font.type);
    EXPECT_EQ(served->body, font.type);
    EXPECT_EQ(files.Find(font.name), nullptr) << "served under its own name too";
  }
}

TEST_F(WebFilesTest, AMissingFileIsNamed) {
  WebFiles files;
  const std::string missingFont = (folder_ / "none.woff2").string();
  EXPECT_EQ(files.Load(folder_.string(), missingFont), missingFont + " cannot be read");
  std::filesystem::remove(folder_ / "vendor" / "xterm.js");
  EXPECT_EQ(files.Load(folder_.string(), Write("mono.ttf", "")),
            folder_.string() + "/vendor/xterm.js cannot be read");
}

}  // namespace
}  // namespace quill
