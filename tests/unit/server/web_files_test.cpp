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

// A request with nothing in it but its method and path.
HttpRequest Request(const char* method, const std::string& path) {
  HttpRequest request;
  request.method = method;
  request.path = path;
  return request;
}

class WebFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-web-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directory(folder_ / "vendor");
    for (const char* name : {"index.html", "quillmoor.js", "quillmoor.css", "vendor/xterm.js",
                             "vendor/xterm.css", "vendor/addon-fit.js", "favicon.ico"})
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

// A HEAD is answered as a GET without the body; the picture browsers ask for at the root is the
// page's favicon.ico.
TEST_F(WebFilesTest, HeadAnswersAsGetWithoutTheBodyAndTheIconIsAtTheRoot) {
  WebFiles files;
  ASSERT_EQ(files.Load(folder_.string(), Write("mono.woff2", "font")), "");
  ServerConfig config;
  ASSERT_EQ(ParseServerConfig(
                "[MOOR]\ngame = /g\nconnector key = 11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n",
                config),
            "");
  const struct {
    const char* path;
    const char* status;  // the answer's first line
    const char* body;
  } kCases[] = {{"/favicon.ico", "HTTP/1.1 200", "favicon.ico"},
                {"/web/quillmoor.js", "HTTP/1.1 200", "quillmoor.js"},
                {"/MOOR/", "HTTP/1.1 200", "index.html"},
                {"/nothing", "HTTP/1.1 404", "Not found.\n"}};
  for (const auto& one : kCases) {
    const std::string get = AnswerPageRequest(Request("GET", one.path), files, config);
    EXPECT_TRUE(get.starts_with(one.status)) << one.path << ": " << get;
    EXPECT_TRUE(get.ends_with("\r\n\r\n" + std::string(one.body))) << one.path << ": " << get;
    const std::string head = AnswerPageRequest(Request("HEAD", one.path), files, config);
    EXPECT_EQ(head, get.substr(0, get.size() - std::string(one.body).size())) << one.path;
  }
  // The board's address for the way back: only where its section names one.
  ServerConfig withReturn;
  ASSERT_EQ(ParseServerConfig("[MOOR]\ngame = /g\nconnector key = "
                              "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n"
                              "return url = https://bbs.example.org/doors\n",
                              withReturn),
            "");
  const HttpRequest back = Request("GET", "/MOOR/return");
  EXPECT_TRUE(AnswerPageRequest(back, files, withReturn)
                  .ends_with("\r\n\r\nhttps://bbs.example.org/doors"));
  EXPECT_TRUE(AnswerPageRequest(back, files, config).starts_with("HTTP/1.1 404"));
  EXPECT_TRUE(
      AnswerPageRequest(Request("POST", "/MOOR/"), files, config).starts_with("HTTP/1.1 405"));
}

// The board's news page, feed and picture are served from the folder "web" of its game directory
// beside the play page, and nothing else from there or from the game directory.
TEST_F(WebFilesTest, TheBoardsNewsFilesAndNothingElse) {
  WebFiles files;
  ASSERT_EQ(files.Load(folder_.string(), Write("mono.woff2", "font")), "");
  std::filesystem::create_directories(folder_ / "game" / "web");
  for (const char* name :
       {"web/index.html", "web/news.atom", "web/points.svg", "web/other.txt", "user.qlr"})
    Write(std::string("game/") + name, name);
  ServerConfig config;
  ASSERT_EQ(
      ParseServerConfig("[MOOR]\ngame = " + (folder_ / "game").string() +
                            "\nconnector key = 11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n",
                        config),
      "");
  const struct {
    const char* path;
    const char* status;
    const char* body;  // "" for an answer that is no file of the game directory
  } kCases[] = {{"/MOOR/news/", "HTTP/1.1 200", "web/index.html"},
                {"/MOOR/news/index.html", "HTTP/1.1 200", "web/index.html"},
                {"/MOOR/news/news.atom", "HTTP/1.1 200", "web/news.atom"},
                {"/MOOR/news/points.svg", "HTTP/1.1 200", "web/points.svg"},
                {"/MOOR/news/other.txt", "HTTP/1.1 404", ""},
                {"/MOOR/news/../user.qlr", "HTTP/1.1 404", ""},
                {"/MOOR/news/%2e%2e/user.qlr", "HTTP/1.1 404", ""},
                {"/MOOR/user.qlr", "HTTP/1.1 404", ""},
                {"/OTHER/news/", "HTTP/1.1 404", ""}};
  for (const auto& one : kCases) {
    const std::string answer = AnswerPageRequest(Request("GET", one.path), files, config);
    EXPECT_TRUE(answer.starts_with(one.status)) << one.path << "\n" << answer;
    if (*one.body) {
      EXPECT_TRUE(answer.ends_with(std::string("\r\n\r\n") + one.body)) << one.path;
    }
    EXPECT_EQ(answer.find("user.qlr\n"), std::string::npos);
    EXPECT_EQ(answer.find("web/other.txt"), std::string::npos);
  }
}

}  // namespace
}  // namespace quill
