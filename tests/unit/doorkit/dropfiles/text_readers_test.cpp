// Field-level rules of the text drop-file readers and writers, as tables of cases.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <limits>

#include "doorkit/dropfiles/callinfo_bbs.h"
#include "doorkit/dropfiles/door32_sys.h"
#include "doorkit/dropfiles/door_sys.h"
#include "doorkit/dropfiles/dorinfo_def.h"
#include "doorkit/dropfiles/gtuser_bbs.h"
#include "doorkit/dropfiles/pcboard_sys.h"
#include "doorkit/dropfiles/pcboard_user_record.h"
#include "doorkit/dropfiles/sfdoors_dat.h"
#include "doorkit/dropfiles/text_lines.h"
#include "doorkit/dropfiles/tribbs_sys.h"
#include "doorkit/dropfiles/userinfo_dat.h"
#include "platform/descriptors.h"

namespace quill {
namespace {

// Every reader case starts from this fixed reading of 10:00:00, so logon times that default to the
// clock come out as "10:00" and minute 600 (10 × 60). An empty doorLink means the sysop named no
// link. isOpenSocket is the real descriptor check, so Door32 telnet handles are tested against
// actual descriptors.
DropReadContext Context(const std::string& doorLink = "") {
  DropReadContext context;
  context.now = {2026, 12, 12, 10, 0, 0};
  context.doorLink = doorLink;
  context.isOpenSocket = IsOpenSocket;
  return context;
}

// The table gives the rules. Blanks around the digits are skipped and anything after them is
// ignored ("1:" is 1). Halves round to the even neighbour: 4.5 gives 4 and 5.5 gives 6. Text with
// no number gives 0, and so do bytes above 127. Out-of-range values clamp to the type's limits, so
// "40000" is kept in 32 bits but becomes 32767 in 16.
TEST(DropNumbers, ReadAsTheBoardsWroteThem) {
  const struct {
    const char* text;
    std::int32_t number32;
    std::int16_t number16;
  } cases[] = {
      {"42", 42, 42},          {" 12 ", 12, 12},
      {"4.5", 4, 4},           {"5.5", 6, 6},
      {"-3", -3, -3},          {"1:", 1, 1},
      {"abc", 0, 0},           {"", 0, 0},
      {"40000", 40000, 32767}, {"-99999999999", std::numeric_limits<std::int32_t>::min(), -32768},
      {"\x94\x81", 0, 0},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(Number32(test.text), test.number32) << test.text;
    EXPECT_EQ(Number16(test.text), test.number16) << test.text;
  }
}

// Lines are numbered from 1, and asking past the last line gives "" rather than failing. The
// default trims blanks, while passing false keeps them. CR LF, a lone LF and a missing final line
// end all count as line ends.
TEST(DropLines, AcceptsCrLfAndLoneLfAndAMissingLastEnd) {
  const DropLines lines("one\r\n two \nthree");
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines[2], "two");
  EXPECT_EQ(lines[3], "three");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(DropLines(" two \r\n", false)[1], " two ");
}

TEST(DoorSysReader, PortLineDecidesLocalOrTheLink) {
  constexpr TelnetSaid kNothing = TelnetSaid::kNothing;
  constexpr TelnetSaid kTelnet = TelnetSaid::kTelnet;
  const struct {
    const char* portLine;
    const char* doorLink;
    std::int16_t comPort;
    const char* baudText;
    const char* dropFileLink;
    TelnetSaid telnetSaid;
  } cases[] = {
      {"COM2:", "", 2, "19200", "", kNothing},
      {"COM0:", "", 0, "LOCAL", "", kNothing},
      {"COM16:", "", 0, "LOCAL", "", kNothing},
      {"COM0:", "stdio", 0, "19200", "", kNothing},  // the sysop named the link
      {"COM0:STDIO", "", 0, "19200", "stdio", kNothing},
      {"com0:socket7", "", 0, "19200", "fd:7", kTelnet},
      {"COM0:SOCKET", "", 0, "LOCAL", "", kNothing},
  };
  for (const auto& test : cases) {
    CallerRecord c;
    DropReadContext context = Context(test.doorLink);
    // The second line is the rate, so each case can tell the file's "19200" from the "LOCAL" the
    // reader substitutes.
    ParseDoorSys(std::string(test.portLine) + "\r\n19200\r\n", c, context);
    EXPECT_EQ(c.comPort, test.comPort) << test.portLine;
    EXPECT_EQ(c.baudText, test.baudText) << test.portLine;
    EXPECT_EQ(context.dropFileLink, test.dropFileLink) << test.portLine;
    EXPECT_EQ(context.telnetSaid, test.telnetSaid) << test.portLine;
    EXPECT_NE(FormatDoorSys(c, CallerTerminal()).find(std::string(test.portLine) + "\r\n19200\r\n"),
              std::string::npos);
  }
}

TEST(DoorSysReader, GraphicsFieldIsUpperCasedAndColourFollowsIt) {
  const struct {
    const char* line20;
    const char* graphicsText;
    bool colorOn;
  } cases[] = {
      {"ng", "NG", false}, {"gr", "GR", true}, {"RIP", "RIP", true}, {"7E1", "7E1", false}};
  for (const auto& test : cases) {
    std::string file;
    for (int line = 1; line < 20; ++line) file += "1\r\n";
    file += std::string(test.line20) + "\r\n";
    CallerRecord c;
    DropReadContext context = Context();
    ParseDoorSys(file, c, context);
    EXPECT_EQ(c.graphicsText, test.graphicsText) << test.line20;
    EXPECT_EQ(c.colorOn, test.colorOn) << test.line20;
  }
}

// A date made of three two-digit fields, separated by /, - or ., is rewritten as MM-DD-YY. A
// four-digit year is cut to its last two digits, as "12-31-1993" becomes "12-31-93".
TEST(DoorSysReader, LastCallDateIsNormalisedOnlyWhenItIsADate) {
  const struct {
    const char* line17;
    const char* lastCallDate;
  } cases[] = {{"12/31/93", "12-31-93"},
               {"12-31-1993", "12-31-93"},
               {"01.02.03", "01-02-03"},
               // Not a date: kept as the board wrote it, and written back so.
               {"Never.", "Never."},
               {"", ""},
               {"1/2/93", "1/2/93"},
               {"12/31/9", "12/31/9"},
               {"12/31/93x", "12/31/93x"},
               {"ab/cd/ef", "ab/cd/ef"},
               {"12/3193/", "12/3193/"}};
  for (const auto& test : cases) {
    std::string file;
    for (int line = 1; line < 17; ++line) file += "1\r\n";
    file += std::string(test.line17) + "\r\n";
    CallerRecord c;
    DropReadContext context = Context();
    ParseDoorSys(file, c, context);
    EXPECT_EQ(c.lastCallDate, test.lastCallDate) << test.line17;
    const std::string written = FormatDoorSys(c, CallerTerminal());
    EXPECT_NE(written.find("\r\n1\r\n" + std::string(test.lastCallDate) + "\r\n"),
              std::string::npos)
        << test.line17;
  }
}

TEST(DoorSysReader, EmptyLogonTimeTakesTheClock) {
  CallerRecord c;
  DropReadContext context = Context();
  ParseDoorSys("COM1:\r\n2400\r\n", c, context);
  EXPECT_EQ(c.logonTime, "10:00");
  EXPECT_EQ(c.logonMinute, 600);
}

TEST(CallInfoReader, RateCodes) {
  const struct {
    const char* code;
    const char* baudText;
    bool localMode;
  } cases[] = {{"0", "2400", false},
               {"1", "300", false},
               {"4", "19200", false},
               {"5", "LOCAL", true},
               {"7", "7", false}};
  for (const auto& test : cases) {
    CallerRecord c;
    DropReadContext context = Context();
    SCOPED_TRACE(test.code);
    ParseCallInfo(std::string("JOHN\r\n") + test.code + "\r\n", c, context);
    EXPECT_EQ(c.baudText, test.baudText);
    EXPECT_EQ(c.localMode, test.localMode);
    EXPECT_EQ(DropLines(FormatCallInfo(c, CallerTerminal()))[2],
              test.code);  // written back as the same code
    // The writer produces 36 lines even though the file it read had only two.
    EXPECT_EQ(DropLines(FormatCallInfo(c, CallerTerminal())).Count(), 36);
  }
}

// The node is the single digit after "DORINFO", and either path separator is accepted. A 0, a
// letter or no digit at all gives node 1.
TEST(DorInfoReader, NodeFromTheFileName) {
  const struct {
    const char* path;
    std::int16_t node;
  } cases[] = {{"DORINFO1.DEF", 1}, {"C:\\BBS\\DORINFO3.DEF", 3}, {"/bbs/dorinfo7.def", 7},
               {"DORINFO0.DEF", 1}, {"DORINFOA.DEF", 1},          {"DORINFO.DEF", 1}};
  for (const auto& test : cases) EXPECT_EQ(DorInfoNodeOfPath(test.path), test.node) << test.path;
}

TEST(DorInfoReader, RateBeforeTheBlankAndLevelsWithASignBlank) {
  CallerRecord c;
  DropReadContext context = Context();
  context.path = "DORINFO2.DEF";
  ParseDorInfo(
      "B\r\nS\r\nO\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\nPUBLIC\r\nX\r\n1\r\n100\r\n30\r\n", c,
      context);
  EXPECT_EQ(c.baudText, "2400");
  EXPECT_EQ(c.userName, "JOHN PUBLIC");
  EXPECT_EQ(c.nodeNumber, 2);
  c.timeLeft = 25;
  const DropLines out(FormatDorInfo(c, CallerTerminal()), /*trimmed=*/false);
  EXPECT_EQ(out[11], " 100");
  EXPECT_EQ(out[12], " 25");
}

TEST(SfDoorsReader, LogonSecondsBecomeHoursAndMinutesWithoutZeros) {
  std::string file;
  for (int line = 1; line < 15; ++line) file += "1\r\n";
  CallerRecord c;
  DropReadContext context = Context();
  // 3725 seconds is 1 hour, 2 minutes and 5 seconds. The seconds are dropped and nothing is
  // zero-padded, giving "1:2".
  ParseSfDoors(file + "3725\r\n", c, context);  // 1 hour, 2 minutes, 5 seconds
  EXPECT_EQ(c.logonTime, "1:2");
  EXPECT_EQ(c.logonMinute, 600);  // the clock's, not the file's
}

// A rate of 0 makes both the rate and the locked rate LOCAL. The caller's name is split at its
// blank, and the sysop's name is trimmed before it is split.
TEST(TriBbsReader, RateZeroIsLocalAndSysopNameSplits) {
  std::string file =
      "1\r\nJohn Public\r\npw\r\n10\r\nY\r\nY\r\n30\r\n\r\n\r\n\r\n1\r\n0\r\n0\r\n0\r\n";
  file += "\r\nN\r\nBoard\r\n Sally Sysop \r\n";
  CallerRecord c;
  DropReadContext context = Context();
  ParseTriBbs(file, c, context);
  EXPECT_EQ(c.baudText, "LOCAL");
  EXPECT_EQ(c.lockedBaudText, "LOCAL");
  EXPECT_EQ(c.firstName, "John");
  EXPECT_EQ(c.sysopFirstName, "Sally");
  EXPECT_EQ(c.sysopLastName, "Sysop");
  EXPECT_EQ(DropLines(FormatTriBbs(c, CallerTerminal()))[13], "0");
}

// However far the sysop's keys took the time down, the board never reads back negative minutes.
TEST(DropWriters, MinutesLeftAreNeverWrittenNegative) {
  // A timeLeft of -5 must come out as 0 in every text writer. DORINFO keeps its leading sign
  // blank, so it shows " 0".
  CallerRecord c;
  c.timeLeft = -5;
  const struct {
    const char* format;
    std::string file;
    int line;
    const char* written;
  } cases[] = {
      {"DOOR.SYS", FormatDoorSys(c, CallerTerminal()), 19, "0"},
      {"CALLINFO.BBS", FormatCallInfo(c, CallerTerminal()), 5, "0"},
      {"USERINFO.DAT", FormatUserInfo(c, CallerTerminal()), 8, "0"},
      {"DORINFOx.DEF", FormatDorInfo(c, CallerTerminal()), 12, " 0"},
      {"SFDOORS.DAT", FormatSfDoors(c, CallerTerminal()), 7, "0"},
      {"TRIBBS.SYS", FormatTriBbs(c, CallerTerminal()), 7, "0"},
  };
  for (const auto& test : cases)
    EXPECT_EQ(DropLines(test.file, /*trimmed=*/false)[test.line], test.written) << test.format;
  // The PCBOARD.SYS template is all blanks, so the two zero bytes at offset 109 show the minutes
  // field is written in binary, not as text.
  const std::string pcboardSys =
      FormatPcbSys(c, std::string(kPcbSysSize, ' '), DropFileKind::kPcboardSys);
  EXPECT_EQ(pcboardSys.substr(109, 2), std::string(2, '\0'));
}

// The day number is yy × 36525 / 100 (remainder dropped) plus the days before the month plus the
// day, so 000101 gives 1. The result is 16 bits, so totals above 32767 wrap negative, as 36524
// becomes 36524 − 65536. An empty date gives 0.
TEST(UsersSysWriter, ExpirationDayNumber) {
  const struct {
    const char* yymmdd;
    std::int16_t dayNumber;
  } cases[] = {
      {"000101", 1},
      {"050315", 1826 + 59 + 15},  // 5 × 36525 / 100 = 1826.25, remainder dropped
      {"891231", 32872 - 65536},   // 32507 + 334 + 31 passes 32767: it wraps as the board's did
      {"891301", 32507 + 1},       // a month outside 1 to 12 adds no days
      {"991231", 36524 - 65536},
      {"", 0},
  };
  for (const auto& test : cases)
    EXPECT_EQ(ExpirationDayNumber(test.yymmdd), test.dayNumber) << test.yymmdd;
}

// 'A' to 'Z' count down from 52 to 27, 'a' to 'z' from 26 to 1, and '0' to '9' from 62 to 53.
// Anything else gives 63. The cast keeps '\xE9' at 233 rather than a negative char.
TEST(GtUserReader, LevelCharacters) {
  const struct {
    char character;
    std::int32_t level;
  } cases[] = {{'A', 52}, {'Z', 27}, {'a', 26}, {'z', 1},
               {'0', 62}, {'9', 53}, {'#', 63}, {'\xE9', 63}};
  for (const auto& test : cases)
    EXPECT_EQ(GtUserLevel(static_cast<unsigned char>(test.character)), test.level)
        << test.character;
}

// Fields are taken between blanks. A rate pair "9600,2400" sets the locked rate to the first value
// and the current rate to the second. ANSI turns colour on and MONO leaves it off. A ";" last name
// becomes a single blank. The level character 'A' gives 52 in every case.
TEST(GtUserReader, FieldsAtTheBlanks) {
  const struct {
    const char* line;
    const char* baudText;
    const char* lockedBaudText;
    const char* lastName;
    std::int16_t timeAllowed;
    bool colorOn;
  } cases[] = {
      // allowed 60, left today 45, logon 09:50 and clock 10:00: 45 - 10.
      {"A JOHN PUBLIC x 9600,2400 ANSI 12-01-26 60 45 x 09:50", "2400", "9600", "PUBLIC", 35, true},
      {"A JOHN ; x LOCAL MONO 12-01-26 60 90 x 09:00", "LOCAL", "", " ", 0, false},
      // a call that began before midnight counts across it (logon 23:50, clock 10:00: 610 minutes)
      {"A JOHN PUBLIC x 2400 ANSI 12-01-26 900 900 x 23:50", "2400", "", "PUBLIC", 290, true},
  };
  for (const auto& test : cases) {
    CallerRecord c;
    DropReadContext context = Context();
    // Error 0 means the line was accepted; every field check after it depends on that.
    EXPECT_EQ(ParseGtUser(test.line, c, context).error, 0) << test.line;
    EXPECT_EQ(c.baudText, test.baudText) << test.line;
    EXPECT_EQ(c.lockedBaudText, test.lockedBaudText) << test.line;
    EXPECT_EQ(c.lastName, test.lastName) << test.line;
    EXPECT_EQ(c.timeAllowed, test.timeAllowed) << test.line;
    EXPECT_EQ(c.colorOn, test.colorOn) << test.line;
    EXPECT_EQ(c.securityLevel, 52);
  }
}

// Each line has fewer than nine blanks (0, 8 and 6), and each one fails with error 5.
TEST(GtUserReader, FewerThanNineBlanksIsError5) {
  for (const char* line : {"", "A JOHN PUBLIC x 2400 ANSI 12-01-26 60 45", "A B C D E F G"}) {
    CallerRecord c;
    DropReadContext context = Context();
    EXPECT_EQ(ParseGtUser(line, c, context).error, 5) << line;
  }
}

TEST(Door32Reader, CommTypesMinutesAndLineEnds) {
  constexpr TelnetSaid kNothing = TelnetSaid::kNothing;
  constexpr TelnetSaid kTelnet = TelnetSaid::kTelnet;
  constexpr TelnetSaid kNone = TelnetSaid::kNone;
  int sockets[2];
  // A real socket is needed because isOpenSocket checks the handle in the telnet case.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  const std::string socket = std::to_string(sockets[0]);
  const struct {
    const char* name;
    std::string file;
    const char* doorLink;
    const char* baudText;
    std::string dropFileLink;
    TelnetSaid telnetSaid;
    std::int16_t timeAllowed;
    std::int16_t nodeNumber;
  } cases[] = {
      {"local", "0\r\n0\r\n0\r\nBoard 1.0\r\n5\r\nJohn Public\r\nJQ\r\n100\r\n60\r\n1\r\n2\r\n", "",
       "LOCAL", "", kNothing, 60, 2},
      {"stdio", "0\r\n-1\r\n38400\r\nBoard\r\n5\r\nJohn Public\r\nJQ\r\n100\r\n60\r\n1\r\n3\r\n",
       "stdio", "38400", "", kNothing, 60, 3},
      {"telnet",
       "2\r\n" + socket + "\r\n115200\r\nBoard\r\n5\r\nJohn\r\nJQ\r\n100\r\n60\r\n1\r\n1\r\n", "",
       "115200", "fd:" + socket, kTelnet, 60, 1},
      {"serial", "1\r\n5\r\n2400\r\nBoard\r\n5\r\nJohn\r\nJQ\r\n100\r\n60\r\n1\r\n1\r\n", "",
       "2400", "fd:5", kNone, 60, 1},
      {"seconds", "0\r\n0\r\n0\r\nWWIV\r\n5\r\nJohn\r\nJQ\r\n100\r\n3600\r\n1\r\n1\r\n", "",
       "LOCAL", "", kNothing, 1440, 1},
      {"lf_ends", "0\n0\n0\nBoard\n5\nJohn\nJQ\n100\n45\n0\n4\n", "", "LOCAL", "", kNothing, 45, 4},
      {"no_last_line", "0\r\n0\r\n0\r\nBoard\r\n5\r\nJohn\r\nJQ\r\n100\r\n45\r\n1", "", "LOCAL", "",
       kNothing, 45, 1},
  };
  for (const auto& test : cases) {
    CallerRecord c;
    DropReadContext context = Context(test.doorLink);
    // The detail text is printed with any failure, so a rejected case shows the reader's reason.
    const DropReadResult result = ParseDoor32(test.file, c, context);
    EXPECT_EQ(result.error, 0) << test.name << ": " << result.detail;
    EXPECT_EQ(c.dropFileKind, DropFileKind::kDoor32Sys);
    EXPECT_EQ(c.baudText, test.baudText) << test.name;
    EXPECT_EQ(context.dropFileLink, test.dropFileLink) << test.name;
    EXPECT_EQ(context.telnetSaid, test.telnetSaid) << test.name;
    EXPECT_EQ(c.timeAllowed, test.timeAllowed) << test.name;
    EXPECT_EQ(c.nodeNumber, test.nodeNumber) << test.name;
    EXPECT_EQ(c.alias, "JQ") << test.name;
  }
  ::close(sockets[0]);
  ::close(sockets[1]);
}

TEST(Door32Reader, TelnetHandleThatIsNoSocketIsAnError) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  for (const std::string& handle :
       {std::to_string(pipeEnds[0]), std::string("-1"), std::string("999")}) {
    CallerRecord c;
    DropReadContext context = Context();
    const DropReadResult result = ParseDoor32("2\r\n" + handle + "\r\n38400\r\n", c, context);
    EXPECT_EQ(result.error, 68) << handle;
    EXPECT_NE(result.detail.find("line 2"), std::string::npos) << result.detail;
    EXPECT_EQ(context.dropFileLink, "");
  }
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

}  // namespace
}  // namespace quill
