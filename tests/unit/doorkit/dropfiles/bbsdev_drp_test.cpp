// BBSDEV.DRP: what each line gives and every line's faults, the versions and the line ends.
#include "doorkit/dropfiles/bbsdev_drp.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "doorkit/drop_files.h"
#include "doorkit/dropfiles/text_lines.h"
#include "platform/files.h"

namespace quill {
namespace {

// 2026-12-12 10:00:00 UTC, the moment the door started in these tests.
constexpr std::int64_t kNow = 1797069600;

std::vector<std::string> Lines() {
  return {"1.0",
          "stdio",
          "",
          "José Caller",
          "key-17",
          "132",
          "43",
          "Y",
          "N",
          "",
          "2026-12-12T10:45:30Z",
          "UTF-8",
          "en",
          "ENiGMA",
          "Moor",
          "Sysop",
          "30",
          "2",
          "Y"};
}

std::vector<std::string> FromLine(int first) {
  const std::vector<std::string> lines = Lines();
  return {lines.begin() + (first - 1), lines.end()};
}

std::vector<std::string> WithoutLastLine() {
  std::vector<std::string> lines = Lines();
  lines.pop_back();
  return lines;
}

// Puts `end` after every line, the last one too. A test that wants no end after the last line cuts
// the final two bytes of the CR LF form.
std::string Join(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Only descriptor 7 counts as an open socket, so a "socket" link type passes with handle 7 and
// fails with any other handle. An empty `doorLink` stands for no DOOR_LINK.
DropReadContext Context(const std::string& doorLink = "") {
  DropReadContext context;
  context.now = {2026, 12, 12, 10, 0, 0};
  context.unixSeconds = kNow;
  context.doorLink = doorLink;
  context.isOpenSocket = [](int fd) { return fd == 7; };
  return context;
}

// Reads the whole valid file and checks where each line lands: in the caller's record or in the
// context.
TEST(BbsDevDrp, ReadsTheCallerAndTheTerminal) {
  CallerRecord c;
  DropReadContext context = Context();
  const DropReadResult result = ParseBbsDev(Join(Lines()), c, context);
  ASSERT_EQ(result.error, 0) << result.detail;
  EXPECT_EQ(c.dropFileKind, DropFileKind::kBbsDevDrp);
  EXPECT_EQ(c.userName, "Jos\x82 Caller");  // the alias, in code page 437
  EXPECT_EQ(c.timeAllowed, 45);             // 45 minutes 30 seconds to the forced log-off
  EXPECT_EQ(c.securityLevel, 30);
  EXPECT_EQ(c.nodeNumber, 2);
  EXPECT_TRUE(c.localDisplay);
  EXPECT_EQ(context.boardAnsi, true);
  EXPECT_TRUE(c.colorOn);
  EXPECT_EQ(context.boardColumns, 132);
  EXPECT_EQ(context.boardRows, 43);
  ASSERT_TRUE(context.boardCharset.has_value());
  EXPECT_EQ(*context.boardCharset, CharacterSet::kUtf8);
  EXPECT_EQ(context.dropFileLink, "stdio");
  EXPECT_EQ(context.telnetSaid, TelnetSaid::kNone);
  // The user key is carried nowhere.
  for (const auto& [line, text] : c.keptLines) EXPECT_EQ(text.find("key-17"), std::string::npos);
}

// Each case swaps one line of the valid file, then checks the error code and the start of the
// detail.
TEST(BbsDevDrp, TableOfLines) {
  struct Case {
    const char* what;
    int line;  // the line replaced, 0: none
    std::string value;
    int error;           // 0: read
    std::string detail;  // the start of the fault's detail
  };
  const std::vector<Case> cases = {
      {"a later minor version", 1, "1.7", 0, ""},
      {"another major version", 1, "2.0", error::kIllegalFunctionCall, "line 1: version 2.0"},
      {"no version", 1, "one", error::kIllegalFunctionCall, "line 1: not a version"},
      {"local", 2, "local", 0, ""},
      {"any case", 2, "STDIO", 0, ""},
      {"serial", 2, "serial", error::kDeviceUnavailable, "line 2: communications type serial"},
      {"fossil", 2, "fossil", error::kDeviceUnavailable, "line 2: communications type fossil"},
      {"winserial", 2, "winserial", error::kDeviceUnavailable,
       "line 2: communications type winserial"},
      {"uart", 2, "uart", error::kDeviceUnavailable, "line 2: communications type uart"},
      {"unknown type", 2, "pigeon", error::kIllegalFunctionCall, "line 2: unknown"},
      {"width 0", 6, "0", error::kIllegalFunctionCall, "line 6:"},
      {"width too large", 6, "65536", error::kIllegalFunctionCall, "line 6:"},
      {"width not a number", 6, "wide", error::kIllegalFunctionCall, "line 6:"},
      {"largest width", 6, "65535", 0, ""},
      {"height 0", 7, "0", error::kIllegalFunctionCall, "line 7:"},
      {"ANSI neither Y nor N", 8, "yes", error::kIllegalFunctionCall, "line 8:"},
      {"ANSI n", 8, "n", 0, ""},
      {"RIP neither Y nor N", 9, "maybe", error::kIllegalFunctionCall, "line 9:"},
      {"no forced log-off", 11, "", 0, ""},
      {"a log-off already past", 11, "2026-12-12T09:59:59Z", error::kIllegalFunctionCall,
       "line 11: the forced log-off time has passed"},
      {"a log-off that is now", 11, "2026-12-12T10:00:00Z", error::kIllegalFunctionCall,
       "line 11:"},
      {"a log-off in local time", 11, "2026-12-12T10:45:30", error::kIllegalFunctionCall,
       "line 11:"},
      {"a log-off on no date", 11, "2026-13-12T10:45:30Z", error::kIllegalFunctionCall, "line 11:"},
      {"an unknown character set", 12, "KOI8-R", 0, ""},
      {"access sysop", 17, "sysop", 0, ""},
      {"access not a number", 17, "high", error::kIllegalFunctionCall, "line 17:"},
      {"node 0", 18, "0", error::kIllegalFunctionCall, "line 18:"},
      {"display neither Y nor N", 19, "1", error::kIllegalFunctionCall, "line 19:"},
  };
  for (const Case& test : cases) {
    std::vector<std::string> lines = Lines();
    if (test.line > 0) lines[static_cast<size_t>(test.line - 1)] = test.value;
    CallerRecord c;
    DropReadContext context = Context();
    const DropReadResult result = ParseBbsDev(Join(lines), c, context);
    EXPECT_EQ(result.error, test.error) << test.what << ": " << result.detail;
    // Only a prefix of the detail is compared, so an empty expected detail accepts any detail.
    EXPECT_EQ(result.detail.substr(0, test.detail.size()), test.detail) << test.what;
  }
}

TEST(BbsDevDrp, WhatSomeLinesMean) {
  // Swaps one line and expects the read to succeed. The context is passed by reference, so reads
  // inside one block share it, and each read overwrites the context fields the last one set.
  const auto read = [](int line, const std::string& value, DropReadContext& context) {
    std::vector<std::string> lines = Lines();
    lines[static_cast<size_t>(line - 1)] = value;
    CallerRecord c;
    EXPECT_EQ(ParseBbsDev(Join(lines), c, context).error, 0) << line << " " << value;
    return c;
  };
  {
    DropReadContext context = Context();
    // A missing log-off and one more than a day away both give 1440 minutes.
    EXPECT_EQ(read(11, "", context).timeAllowed, 1440);  // none: a day
    EXPECT_EQ(read(11, "2027-01-01T00:00:00Z", context).timeAllowed, 1440);
  }
  // The code page 437 names give cp437, and so does a name the reader does not know, such as
  // KOI8-R.
  for (const char* name : {"IBM437", "cp437", "437", "KOI8-R"}) {
    DropReadContext context = Context();
    read(12, name, context);
    ASSERT_TRUE(context.boardCharset.has_value()) << name;
    EXPECT_EQ(*context.boardCharset, CharacterSet::kCp437) << name;
  }
  for (const char* name : {"utf-8", "UTF8", "csUTF8"}) {
    DropReadContext context = Context();
    read(12, name, context);
    ASSERT_TRUE(context.boardCharset.has_value()) << name;
    EXPECT_EQ(*context.boardCharset, CharacterSet::kUtf8) << name;
  }
  {
    DropReadContext context = Context();
    read(12, "", context);
    EXPECT_FALSE(context.boardCharset.has_value()) << "an empty line says nothing";
  }
  {
    DropReadContext context = Context();
    EXPECT_EQ(read(17, "SysOp", context).securityLevel, 255);
    EXPECT_EQ(read(17, "cosysop", context).securityLevel, 250);
    // ANSI "N" turns colour off in the record and sets boardAnsi false in the shared context.
    EXPECT_FALSE(read(8, "N", context).colorOn);
    EXPECT_EQ(context.boardAnsi, false);
    EXPECT_FALSE(read(19, "N", context).localDisplay);
  }
  {
    DropReadContext context = Context();
    const CallerRecord c = read(2, "local", context);
    EXPECT_EQ(c.baudText, "LOCAL");
    EXPECT_TRUE(c.localMode);
  }
  {
    DropReadContext context = Context("stdio");  // DOOR_LINK makes the session remote
    const CallerRecord c = read(2, "local", context);
    EXPECT_NE(c.baudText, "LOCAL");
    EXPECT_EQ(context.dropFileLink, "");
  }
  {
    DropReadContext context = Context("fd:3");  // and a serial type is not looked at then
    read(2, "serial", context);
  }
}

TEST(BbsDevDrp, TheSocketMustBeOpen) {
  std::vector<std::string> lines = Lines();
  lines[1] = "socket";
  for (const auto& [descriptor, error] :
       std::vector<std::pair<std::string, int>>{{"7", 0},
                                                {"8", error::kDeviceUnavailable},
                                                {"", error::kDeviceUnavailable},
                                                {"-1", error::kDeviceUnavailable}}) {
    lines[2] = descriptor;
    CallerRecord c;
    DropReadContext context = Context();
    EXPECT_EQ(ParseBbsDev(Join(lines), c, context).error, error) << descriptor;
    if (error == 0) {
      EXPECT_EQ(context.dropFileLink, "fd:7");
    }
  }
}

TEST(BbsDevDrp, LineEndsByteOrderMarkAndLength) {
  struct {
    const char* what;
    std::string bytes;
    int error;
    std::string detail;
  } const cases[] = {
      {"CR LF", Join(Lines()), 0, ""},
      {"LF", Join(Lines(), "\n"), 0, ""},
      {"no end after the last line", Join(Lines()).substr(0, Join(Lines()).size() - 2), 0, ""},
      {"a byte-order mark is passed over", "\xEF\xBB\xBF" + Join(Lines()), 0, ""},
      {"bare CR", Join(Lines(), "\r"), error::kIllegalFunctionCall,
       "line 1: a line ends with a bare CR"},
      {"one bare CR inside", "1.0\r\nstdio\r\n\r\nAda\rBob\r\n" + Join(FromLine(5)),
       error::kIllegalFunctionCall, "line 4:"},
      {"18 lines", Join(WithoutLastLine()), error::kInputPastEnd, "line 19: missing"},
      {"empty", "", error::kInputPastEnd, "line 1:"},
      {"lines a later minor version adds", Join(Lines()) + "more\r\nand more\r\n", 0, ""},
  };
  for (const auto& test : cases) {
    CallerRecord c;
    DropReadContext context = Context();
    const DropReadResult result = ParseBbsDev(test.bytes, c, context);
    EXPECT_EQ(result.error, test.error) << test.what << ": " << result.detail;
    EXPECT_EQ(result.detail.substr(0, test.detail.size()), test.detail) << test.what;
  }
}

TEST(BbsDevDrp, BesideAnotherDropFileOnlyTheTerminalIsRead) {
  // The caller's record stays as the other file made it; a fault in the lines the terminal takes
  // is still found, one elsewhere is not this reading's business.
  std::vector<std::string> lines = Lines();
  lines[3] = "";        // no alias
  lines[1] = "serial";  // a link the door would refuse
  CallerRecord c;
  c.userName = "FROM DOOR.SYS";
  DropReadContext context = Context();
  ASSERT_EQ(ParseBbsDevTerminal(Join(lines), c, context).error, 0);
  EXPECT_EQ(c.userName, "FROM DOOR.SYS");
  EXPECT_EQ(context.boardColumns, 132);
  EXPECT_EQ(context.boardAnsi, true);
  lines[6] = "0";
  EXPECT_EQ(ParseBbsDevTerminal(Join(lines), c, context).error, error::kIllegalFunctionCall);
}

// The kind comes from the file name alone, whatever the directory and the letter case.
TEST(BbsDevDrp, IsKnownByItsName) {
  EXPECT_EQ(DropFileKindOf("/bbs/node1/bbsdev.drp"), DropFileKind::kBbsDevDrp);
  EXPECT_EQ(DropFileKindOf("BBSDEV.DRP"), DropFileKind::kBbsDevDrp);
}

}  // namespace
}  // namespace quill
