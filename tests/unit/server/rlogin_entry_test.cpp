// The rlogin entry's readers: the opening's fields, the two forms of the user fields, and the
// window-size messages taken out of the caller's bytes wherever reads split them.
#include "server/rlogin_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

using namespace std::string_literals;

TEST(RloginEntry, ReadsTheOpeningOnceItIsWhole) {
  const std::string opening = "\0root\0[MOOR:s3cret]Walt\0xterm/38400\0"s;
  for (size_t cut = 0; cut < opening.size(); ++cut) {
    RloginHello hello;
    size_t used = 0;
    EXPECT_EQ(ReadRloginHello(opening.substr(0, cut), hello, used), HelloState::kIncomplete) << cut;
  }
  RloginHello hello;
  size_t used = 0;
  ASSERT_EQ(ReadRloginHello(opening + "keys", hello, used), HelloState::kDone);
  EXPECT_EQ(used, opening.size());
  EXPECT_EQ(hello.clientUser, "root");
  EXPECT_EQ(hello.serverUser, "[MOOR:s3cret]Walt");
  EXPECT_EQ(hello.terminal, "xterm/38400");
}

TEST(RloginEntry, RefusesWhatIsNoOpening) {
  RloginHello hello;
  size_t used = 0;
  EXPECT_EQ(ReadRloginHello("GET / HTTP/1.0\r\n", hello, used), HelloState::kBad);
  EXPECT_EQ(ReadRloginHello("\0"s + std::string(200, 'a'), hello, used), HelloState::kBad);
  EXPECT_EQ(ReadRloginHello("\0a\0"s + std::string(129, 'b') + "\0"s, hello, used),
            HelloState::kBad);
}

TEST(RloginEntry, ReadsBothFormsOfTheUserFields) {
  struct Case {
    const char* clientUser;
    const char* serverUser;
    bool read;
    const char* tag;
    const char* secret;
    const char* handle;
  } cases[] = {
      {"s3cret", "[MOOR]Walt", true, "MOOR", "s3cret", "Walt"},       // the door servers' templates
      {"root", "[MOOR:s3cret]Walt", true, "MOOR", "s3cret", "Walt"},  // Debian's rlogin -l
      {"root", "[MOOR:s3:c]Walt Smith", true, "MOOR", "s3:c", "Walt Smith"},
      {"[MOOR]Walt", "s3cret", true, "MOOR", "s3cret", "Walt"},  // user first, password second
      {"", "[MOOR]", false, "", "", ""},                         // no handle
      {"", "[]Walt", false, "", "", ""},                         // no tag
      {"", "Walt", false, "", "", ""},                           // no tag at all
      {"", "[MO OR]Walt", false, "", "", ""},                    // a tag is letters and digits
      {"", "[MOOR]Wa\x1b[2Jlt", false, "", "", ""},              // no control characters in a name
      {"", "[MOOR", false, "", "", ""},
  };
  for (const Case& c : cases) {
    const auto caller = ReadRloginCaller({c.clientUser, c.serverUser, "ansi/9600"});
    ASSERT_EQ(caller.has_value(), c.read) << c.serverUser;
    if (!caller) continue;
    EXPECT_EQ(caller->tag, c.tag);
    EXPECT_EQ(caller->secret, c.secret);
    EXPECT_EQ(caller->handle, c.handle);
  }
}

TEST(RloginEntry, TakesWindowSizesOutOfTheCallersBytesWhereverReadsSplitThem) {
  // rows 30, columns 100, then a key 255 the caller typed, then rows 40, columns 120.
  const std::string bytes =
      "ab\xff\xffss\0\x1e\0\x64\0\0\0\0cd\xff!\xff\xffss\0\x28\0\x78\0\0\0\0e"s;
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    RloginStream stream;
    std::string data;
    int sizes = stream.Feed(bytes.substr(0, cut), data) ? 1 : 0;
    sizes += stream.Feed(bytes.substr(cut), data) ? 1 : 0;
    EXPECT_EQ(data, "abcd\xff!e") << cut;
    EXPECT_EQ(stream.Columns(), 120) << cut;
    EXPECT_EQ(stream.Rows(), 40) << cut;
    EXPECT_GE(sizes, 1) << cut;
  }
}

}  // namespace
}  // namespace quill
