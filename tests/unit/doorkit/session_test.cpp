/*
 * Tests session start and end, the error trap, and the text helpers they use: number text,
 * command-line parsing, placeholder replacement and choosing a drop-file kind. Each test builds a
 * DoorFixture and checks what it observes: the door's console model, what the link sent, and the
 * files left in the working directory. Sessions end by throwing ProcessEnd, so tests catch it to
 * read the exit status. The InTemporaryDirectory fixtures move the process into a fresh directory
 * for each test, so VANTRY.ERR and drop files land there and can be read back or checked for
 * absence.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "doorkit/carrier.h"
#include "doorkit/color_codes.h"
#include "doorkit/drop_files.h"
#include "doorkit/end_session.h"
#include "doorkit/error_trap.h"
#include "doorkit/process_end.h"
#include "doorkit/session_clock.h"
#include "doorkit/start_session.h"
#include "platform/errors.h"
#include "platform/number_text.h"
#include "unit/doorkit/door_fixture.h"

namespace quill {
namespace {

// Positive numbers get a space where a minus sign would go, and a zero before the point is dropped
// (0.5 gives " .5", -0.3 gives "-.3"). Negative zero prints as " 0". At most seven significant
// digits are kept: 123456.78 gives " 123456.8" and 1/3 gives " .3333333".
TEST(NumberText, FollowsTheGamesNumberRule) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.5, " .5"},           {-2.5, "-2.5"},
               {47.7, " 47.7"},        {0, " 0"},
               {150, " 150"},          {-25, "-25"},
               {1234567, " 1234567"},  {-0.3, "-.3"},
               {0.05, " .05"},         {123456.78, " 123456.8"},
               {1.0 / 3, " .3333333"}, {-0.0, " 0"},
               {10.25, " 10.25"}};
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
  // TenthsText takes a whole count of tenths: 477 is 47.7 and -25 is -2.5, with the same
  // sign-or-space rule.
  EXPECT_EQ(TenthsText(477), " 47.7");
  EXPECT_EQ(TenthsText(-25), "-2.5");
  EXPECT_EQ(TenthsText(995), " 99.5");
}

// Leading spaces are skipped and reading stops at the first character that can't continue a
// number, so "12ab" is 12. Text with no digits at all, including "", is 0.
TEST(NumberValue, ReadsLikeBasicVal) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"   42 ", 42}, {" 99.5", 99.5}, {"-3", -3}, {"abc", 0}, {"", 0}, {"12ab", 12}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(NumberValue(c.text), c.value) << c.text;
}

// A path that names a file comes back upper-cased; one that names no file stays as typed. Options
// are "LOCAL" (a whole word only, so "localx" is not it), "/FD" and "/<n>" for the IRQ. In the
// case with both "/FD" and "/5", the IRQ stays 0. A blank argument is skipped.
TEST(CommandLine, ReadsTheBoardsOptions) {
  const struct {
    std::vector<std::string> arguments;
    const char* path;
    bool local;
    bool fossil;
    int irq;
  } cases[] = {
      {{"door.cfg"}, "DOOR.CFG", false, false, 0},
      {{"door.cfg", "LOCAL"}, "DOOR.CFG", true, false, 0},
      {{"C:\\LOCALBBS\\DOOR.CFG"}, "C:\\LOCALBBS\\DOOR.CFG", false, false, 0},
      // A path that names no file stays as typed (its error names it).
      {{"/usr/local/bbs/door.cfg"}, "/usr/local/bbs/door.cfg", false, false, 0},
      {{"/srv/fdoors/door.cfg", "/fd"}, "/srv/fdoors/door.cfg", false, true, 0},
      {{"/srv/fdoors/door.cfg"}, "/srv/fdoors/door.cfg", false, false, 0},
      {{"door.cfg local"}, "DOOR.CFG", true, false, 0},
      // A whole line as one argument: the longest leading run that names a file is the path.
      {{"/q - local copy/door.cfg"}, "/Q - LOCAL COPY/DOOR.CFG", false, false, 0},
      {{"/q - local copy/door.cfg /fd local"}, "/Q - LOCAL COPY/DOOR.CFG", true, true, 0},
      {{"/fd  /q - local copy/door.cfg"}, "/Q - LOCAL COPY/DOOR.CFG", false, true, 0},
      {{"/q - local copy/door.cfg", "/5"}, "/Q - LOCAL COPY/DOOR.CFG", false, false, 5},
      // No run names a file: the whole line is the path, as typed, and no word of it an option.
      {{"/gone - local copy/door.cfg"}, "/gone - local copy/door.cfg", false, false, 0},
      {{"local missing.cfg"}, "local missing.cfg", false, false, 0},
      {{"local /fd"}, "", true, true, 0},
      {{"door.cfg", "localx"}, "DOOR.CFG", false, false, 0},
      {{"door.cfg", "/5"}, "DOOR.CFG", false, false, 5},
      {{"door.cfg", "/10"}, "DOOR.CFG", false, false, 10},
      {{"door.cfg", "/FD", "/5"}, "DOOR.CFG", false, true, 0},
      {{"door.cfg", "/%IRQ%"}, "DOOR.CFG", false, false, 7},
      {{"  ", "door.cfg"}, "DOOR.CFG", false, false, 0},
      {{}, "", false, false, 0},
  };
  for (const auto& c : cases) {
    // The "7" is what "/%IRQ%" reads as in its case. The lambda stands in for a file-existence
    // test, and only three spellings exist.
    const CommandLine line = ParseCommandLine(c.arguments, "7", [](const std::string& path) {
      return path == "door.cfg" || path == "/q - local copy/door.cfg" ||
             path == "/q";  // a shorter run naming a file too: the longest wins
    });
    // The whole argument vector is printed on failure, since a case's path alone doesn't identify
    // it.
    EXPECT_EQ(line.configurationPath, c.path) << testing::PrintToString(c.arguments);
    EXPECT_EQ(line.local, c.local) << c.path;
    EXPECT_EQ(line.fossil, c.fossil) << c.path;
    EXPECT_EQ(line.irqNumber, c.irq) << c.path;
  }
}

// Board variables such as PCBDRIVE, PCBDIR and PCBNODE match in any case and read as "" when
// unset. Any other variable must match its exact spelling. An unset one is reported in
// unsetVariable rather than replaced.
TEST(CommandLine, ReplacesPlaceholdersWithEnvironmentVariables) {
  DoorFixture f;
  const std::map<std::string, std::string> environment = {{"PCBDRIVE", "C:"},
                                                          {"PCBDIR", "\\PCB"},
                                                          {"WWIV_INSTANCE", "2"},
                                                          {"node", "7"},
                                                          {"EMPTY", ""}};
  // The lambda holds a reference to the local map, so it is only valid while this test body runs.
  f.door.environment = [&](const std::string& name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
  const struct {
    const char* path;
    const char* replaced;
    const char* unset;
  } cases[] = {
      {"%PCBDRIVE%%PCBDIR%\\PCBOARD.SYS", "C:\\PCB\\PCBOARD.SYS", ""},
      // The board variables of DOS days: any case, "" when unset, every occurrence.
      {"%pcbnode%x", "x", ""},
      {"%PcbDir%/%PCBDIR%", "\\PCB/\\PCB", ""},
      // Any other variable as it is spelled; set but empty is still set.
      {"/bbs/e/%WWIV_INSTANCE%/temp/door.sys", "/bbs/e/2/temp/door.sys", ""},
      {"/n%node%/DOOR.SYS", "/n7/DOOR.SYS", ""},
      {"/a%EMPTY%b/DOOR.SYS", "/ab/DOOR.SYS", ""},
      {"/bbs/e/%wwiv_instance%/door.sys", "", "wwiv_instance"},
      {"/bbs/%NODE%/door.sys", "", "NODE"},
      // "%%" is one "%"; a "%" that starts no placeholder is kept.
      {"/bbs/100%%/%%WWIV_INSTANCE%%/DOOR.SYS", "/bbs/100%/%WWIV_INSTANCE%/DOOR.SYS", ""},
      {"/bbs/50% off/DOOR.SYS", "/bbs/50% off/DOOR.SYS", ""},
      {"/bbs/%1%/x%/%-a%/DOOR.SYS", "/bbs/%1%/x%/%-a%/DOOR.SYS", ""},
      {"DOOR.SYS%", "DOOR.SYS%", ""},
  };
  for (const auto& c : cases) {
    const PlaceholderResult result = ReplacePlaceholders(f.door, c.path);
    EXPECT_EQ(result.unsetVariable, c.unset) << c.path;
    // The path is compared only when no variable is expected to be unset, because a failed
    // replacement reports the variable and its path isn't checked.
    if (*c.unset == '\0') {
      EXPECT_EQ(result.path, c.replaced) << c.path;
    }
  }
}

// Only the file name at the end counts: a directory prefix with either separator is ignored.
// DORINFO takes any node digit, as in DORINFO3.DEF. An unlisted name and the empty path give
// kNone.
TEST(DropFileKind, IsChosenByTheEndOfThePath) {
  const struct {
    const char* path;
    DropFileKind kind;
  } cases[] = {{"C:\\PCB\\PCBOARD.SYS", DropFileKind::kPcboardSys},
               {"PCBOARD.SYS", DropFileKind::kPcboardSys},
               {"USERS.SYS", DropFileKind::kUsersSys},
               {"/BBS/DOOR.SYS", DropFileKind::kDoorSys},
               {"CALLINFO.BBS", DropFileKind::kCallinfoBbs},
               {"DORINFO1.DEF", DropFileKind::kDorinfoDef},
               {"C:\\BBS\\DORINFO3.DEF", DropFileKind::kDorinfoDef},
               {"SFDOORS.DAT", DropFileKind::kSfdoorsDat},
               {"USERINFO.DAT", DropFileKind::kUserinfoDat},
               {"GTUSER.BBS", DropFileKind::kGtuserBbs},
               {"TRIBBS.SYS", DropFileKind::kTribbsSys},
               {"DOOR32.SYS", DropFileKind::kDoor32Sys},
               {"CHAIN.TXT", DropFileKind::kNone},
               {"", DropFileKind::kNone}};
  for (const auto& c : cases) EXPECT_EQ(DropFileKindOf(c.path), c.kind) << c.path;
}

// Runs the test in an empty directory of its own, where the door's files land.
class InTemporaryDirectory : public ::testing::Test {
 protected:
  // The directory name joins the process id and the test name, so parallel runs and separate tests
  // never share one. The remove_all first clears anything left by an earlier run that died before
  // TearDown.
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    directory_ = std::filesystem::temp_directory_path() /
                 ("quill-session-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    std::filesystem::current_path(directory_);
  }
  void TearDown() override {
    // Leaving the directory before deleting it keeps the process from sitting in a removed
    // directory for the next test.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }
  // Binary mode keeps "\r\n" intact. A file that doesn't exist reads as an empty string, which the
  // unwatched-node test relies on when nothing is logged.
  static std::string Slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path previous_;
  std::filesystem::path directory_;
};

using StartSessionTest = InTemporaryDirectory;

// "LOCAL" alone starts a session without a configuration file. The logon minute is 9*60+41 = 581,
// and the last-call date is month, day and two-digit year: "030726". Row 24 is the status line,
// and the 999 minutes appear at columns 71-73 of row 25.
TEST_F(StartSessionTest, LocalSessionNeedsNoFiles) {
  DoorFixture f;
  f.door.link = nullptr;
  f.clock.Set({2026, 3, 7, 9, 41, 12});
  StartSession(f.door, {"LOCAL"});
  const CallerRecord& c = f.door.caller;
  EXPECT_EQ(c.userName, "SysOp");
  EXPECT_EQ(c.timeAllowed, 999);
  EXPECT_TRUE(c.localMode);
  EXPECT_EQ(c.logonTime, "09:41");
  EXPECT_EQ(c.logonMinute, 581);
  EXPECT_EQ(c.lastCallDate, "030726");
  EXPECT_EQ(c.baudText, "LOCAL");
  EXPECT_EQ(f.door.console.RowText(24, 1, 16), "1 (LOCAL) SysOp ");
  EXPECT_EQ(f.door.console.RowText(25, 71, 73), "999");
}

TEST_F(StartSessionTest, ANodeThatCannotBeWatchedGoesOnAndLogsWhy) {
  // An empty string from offerConsole means the node can be watched, so nothing is logged. Any
  // other text is logged with the node and a time stamp, and the session still goes on.
  for (const std::string failure :
       {"", "cannot offer the console on nodes/1.4242.sock: Permission denied (error 70)"}) {
    // The log is only ever appended to, so each pass removes it to compare just its own line.
    std::filesystem::remove("VANTRY.ERR");
    DoorFixture f;
    f.door.link = nullptr;
    f.clock.Set({2026, 3, 7, 9, 41, 12});
    int offers = 0;
    f.door.offerConsole = [&](Door&) {
      ++offers;
      return failure;
    };
    StartSession(f.door, {"LOCAL"});
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(f.door.console.RowText(24, 1, 16), "1 (LOCAL) SysOp ");  // the session went on
    EXPECT_EQ(Slurp("VANTRY.ERR"),
              failure.empty()
                  ? ""
                  : "Vantry: node 1 runs unwatched ON 03-07-2026 AT 09:41:12: " + failure + "\r\n");
  }
}

// With no arguments the door shows the big banner (its '#' cells begin at row 8, column 20) and
// the message on row 20. It then ends with a nonzero status, leaving the directory empty.
TEST_F(StartSessionTest, NoConfigurationFileShowsTheBannerAndWritesNothing) {
  DoorFixture f;
  try {
    StartSession(f.door, {});
    FAIL() << "start-up went on without a configuration file";
  } catch (const ProcessEnd& end) {
    EXPECT_NE(end.exitStatus, 0);
  }
  EXPECT_EQ(f.door.console.RowText(20, 20, 60), "No Configuration file has been specified!");
  EXPECT_EQ(f.door.console.CellAt(8, 20).character, '#');  // top of the "E"
  EXPECT_TRUE(std::filesystem::is_empty(directory_));
}

TEST_F(StartSessionTest, UnknownDropFileIsAConfigurationError) {
  // The first configuration line is the drop-file path. CHAIN.TXT is kNone, so start-up shows the
  // configuration-error screen listing the kinds it accepts.
  std::ofstream("door.cfg") << "C:\\BBS\\CHAIN.TXT\r\nBoard\r\nJo\r\nSysop\r\n";
  DoorFixture f;
  EXPECT_THROW(StartSession(f.door, {"door.cfg"}), ProcessEnd);
  EXPECT_EQ(f.door.console.RowText(2, 1, 20), "Configuration error!");
  EXPECT_EQ(f.door.console.RowText(4, 1, 26), "DORINFOx.DEF, SFDOORS.DAT,");
}

// The configuration lines are the drop-file path (spaces trimmed, placeholders replaced), the
// board name, and the sysop's first and last names (trimmed and joined with one space). Later
// lines are left for the game. A DOOR.SYS first line of "COM0:" makes the session local.
TEST_F(StartSessionTest, DropFileSaysLocalSoNoPortIsOpened) {
  const struct {
    const char* userName;
    const char* firstName;
  } cases[] = {{"Sally Sysop", "Sally"}, {"Sally", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.userName);
    std::ofstream("door.cfg", std::ios::binary)
        << "  %pcbdrive%%PCBDIR%door.sys  \r\nThe Board\r\n  Jo \r\n Smith \r\ngame line\r\n";
    std::ofstream("DOOR.SYS", std::ios::binary)
        << "COM0:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nN\r\nN\r\n"
        << c.userName << "\r\nHome\r\n555-1212\r\n555-1213\r\nPW\r\n255\r\n1\r\n"
        << "01-02-03\r\n3600\r\n120\r\nGR\r\n23\r\n";
    DoorFixture f;
    f.door.link = nullptr;
    const std::map<std::string, std::string> environment = {{"PCBDRIVE", "."}, {"PCBDIR", "/"}};
    f.door.environment = [&](const std::string& name) -> std::optional<std::string> {
      const auto found = environment.find(name);
      if (found == environment.end()) return std::nullopt;
      return found->second;
    };
    StartSession(f.door, {"DOOR.CFG", "/5"});
    const CallerRecord& r = f.door.caller;
    EXPECT_EQ(r.dropFilePath, "./door.sys");
    EXPECT_EQ(r.dropFileKind, DropFileKind::kDoorSys);
    EXPECT_EQ(r.bbsName, "The Board");
    EXPECT_EQ(r.sysopName, "Jo Smith");
    EXPECT_EQ(r.userName, c.userName);
    // The first name is the user name's first word, or "" when the name has only one word.
    EXPECT_EQ(r.firstName, c.firstName) << c.userName;
    EXPECT_EQ(r.baudText, "LOCAL");
    EXPECT_TRUE(r.localMode);
    EXPECT_EQ(r.irqNumber, 5);
    EXPECT_EQ(f.door.link, nullptr);  // no port opened
    // Start-up reads exactly its four lines, so the next line is the game's own.
    EXPECT_EQ(f.door.configuration.NextLine().value_or(""), "game line");
    EXPECT_EQ(f.door.console.RowText(24, 1, 10), "1 (LOCAL) ");
  }
}

// The log's time stamp is two seconds after the clock's start (08:05:09 to 08:05:11), because the
// screen is held before logging. The second line names the file as typed.
TEST_F(StartSessionTest, MissingConfigurationFileIsLoggedOnce) {
  DoorFixture f;
  f.clock.Set({2026, 12, 12, 8, 5, 9});
  EXPECT_THROW(StartSession(f.door, {"nothere.cfg"}), ProcessEnd);
  EXPECT_EQ(f.door.console.RowText(20, 20, 50), "File not found  Aborting.......");
  // Logged after the two seconds the sysop is given to read the screen.
  EXPECT_EQ(Slurp("VANTRY.ERR"),
            "Vantry: ERROR #  53  in Line 10  ON 12-12-2026 AT 08:05:11\r\n"
            "Vantry: Configuration file: nothere.cfg\r\n");
}

using ErrorTrapTest = InTemporaryDirectory;

TEST_F(ErrorTrapTest, NamesWhatFailedOnTheLineAfterTheErrorsLine) {
  struct Case {
    int location;
    int errorCode;
    const char* detail;
    // Unnamed details, like the daily program's exit, get no second log line.
    bool named;  ///< the detail names a file or device, and is logged
  };
  const Case cases[] = {
      {10, 53, "Configuration file: /bbs/door.cfg", true},
      {30, 53, "Cannot read /bbs/node1/DOOR.SYS", true},
      {25, 68, "Cannot open the caller's line: /dev/ttyS7", true},
      {20, 70, "Cannot write /bbs/node1/DOOR.SYS", true},
      // A failed step logs its own words before the trap: its detail is not logged twice.
      {410, 57, "Daily program exited with status 3", false},
  };
  for (const Case& c : cases) {
    // ErrorTrap appends, so the log is removed before each case to compare only that case's lines.
    std::filesystem::remove("VANTRY.ERR");
    DoorFixture f;
    f.clock.Set({2026, 12, 12, 8, 5, 9});
    EXPECT_THROW(ErrorTrap(f.door, c.location, c.errorCode, c.detail), ProcessEnd);
    EXPECT_EQ(Slurp("VANTRY.ERR"), ErrorLogLine(c.errorCode, c.location, "12-12-2026", "08:05:11") +
                                       "\r\n" + (c.named ? "Vantry: " + std::string(c.detail) + "\r\n" : ""))
        << c.detail;
  }
}

TEST_F(ErrorTrapTest, AppendsOneLinePerFailureAndNeverTruncates) {
  // Existing log content must survive: both failures are appended after "earlier line".
  std::ofstream("VANTRY.ERR", std::ios::binary) << "earlier line\r\n";
  for (int errorCode : {53, 99}) {
    DoorFixture f;
    EXPECT_THROW(ErrorTrap(f.door, 30, errorCode), ProcessEnd);
    EXPECT_TRUE(f.link.sent.empty());  // the caller is sent nothing
  }
  const std::string log = Slurp("VANTRY.ERR");
  EXPECT_EQ(log.substr(0, 14), "earlier line\r\n");
  EXPECT_NE(log.find("Vantry: ERROR #  53  in Line 30  ON "), std::string::npos);
  EXPECT_NE(log.find("Vantry: ERROR #  99  in Line 30  ON "), std::string::npos);
  EXPECT_EQ(ErrorText(99), "Undefined error");
  // Without a name of what failed, the error's line alone.
  EXPECT_EQ(log.find("\r\nVantry: ", 14), log.find("\r\nVantry: ERROR", 14));
  // As the expected strings show, the error code follows the sign-or-space rule (" 53" but "-5"),
  // while the location has no leading space.
  EXPECT_EQ(ErrorLogLine(-5, 0, "01-02-2026", "03:04:05"),
            "Vantry: ERROR # -5  in Line 0  ON 01-02-2026 AT 03:04:05");
}

TEST_F(ErrorTrapTest, ShowsTheBannerAndTheTextOnTheLocalScreenOnly) {
  DoorFixture f;
  f.door.caller.cursorRow = 5;
  try {
    // Error 61 reads "Disk Full" on the sysop's screen, and the trap ends with status 1.
    ErrorTrap(f.door, 0, 61);
    FAIL() << "the error trap returned";
  } catch (const ProcessEnd& end) {
    EXPECT_EQ(end.exitStatus, 1);
  }
  const ConsoleModel& s = f.door.console;
  EXPECT_EQ(s.BellCount(), 1);
  EXPECT_EQ(s.CellAt(8, 20).character, '#');
  // 207 = 128 (blink) + 4*16 (red background) + 15 (bright white), the usual text-mode attribute
  // layout.
  EXPECT_EQ(s.CellAt(8, 20).attribute, 207);  // blinking bright white on red
  EXPECT_EQ(s.RowText(20, 20, 45), "Disk Full  Aborting.......");
  EXPECT_EQ(s.CellAt(20, 20).attribute,
            MakeAttribute(LightRed.Blinking(), Black));  // blinking light red
  // Column 29 is the first cell after the 9-character "Disk Full", where the colour turns to plain
  // white.
  EXPECT_EQ(s.CellAt(20, 29).attribute, MakeAttribute(White, Black));
  // A full disk is the one error the caller is told of, in one line.
  EXPECT_EQ(f.link.sent,
            "\r\nThe board's disk is full, so the game must end here. Please tell the sysop.\r\n");
  EXPECT_NE(Slurp("VANTRY.ERR").find("Vantry: ERROR #  61  in Line 0  ON "), std::string::npos);
}

using EndSessionTest = InTemporaryDirectory;

// A local start ends with status 0 and writes no drop file, so the directory stays empty.
TEST_F(EndSessionTest, LocalStartOnlyReturnsToDos) {
  DoorFixture f;
  f.door.link = nullptr;
  StartSession(f.door, {"LOCAL"});
  try {
    EndSession(f.door, Goodbye::Say);
  } catch (const ProcessEnd& end) {
    EXPECT_EQ(end.exitStatus, 0);
  }
  EXPECT_EQ(f.door.afterExitText, "Returning you to DOS");
  EXPECT_TRUE(std::filesystem::is_empty(directory_));
}

// Ends a session and returns the exit status it ended with.
int EndStatus(Door& door, Goodbye goodbye) {
  try {
    EndSession(door, goodbye);
  } catch (const ProcessEnd& end) {
    return end.exitStatus;
  }
  ADD_FAILURE() << "EndSession returned";
  return -1;
}

// A remote DOOR.SYS caller, the drop file to be written in the test's directory.
DoorFixture DoorSysCaller(bool ansiOn) {
  DoorFixture f;
  CallerRecord& c = f.door.caller;
  f.door.callerTerminal.TakeAnsi(ansiOn, FactSource::kProbe);
  c.programName = "Quillmoor";
  // The padded board name shows trimming: the goodbye prints "Board".
  c.bbsName = "  Board  ";
  c.userName = "Jane Doe";
  c.baudText = "2400";
  c.dropFileKind = DropFileKind::kDoorSys;
  // A relative path, so the drop file is written into the test's temporary directory.
  c.dropFilePath = "DOOR.SYS";
  return f;
}

// What clearing rows `first` to `last` to their ends sends an ANSI caller.
std::string ClearedRows(int first, int last) {
  // Each row is addressed with "f", painted black on black and reset, then set to bright white and
  // erased to its end ("[0K"). Finally the cursor goes back to column 1 of the same row.
  std::string sent;
  for (int row = first; row <= last; ++row) {
    const std::string at =
        kEsc + "[" + std::to_string(row) + ";1f" + kEsc + "[0;30;40m" + kEsc + "[0m";
    sent += at + kEsc + "[1;37;40m" + kEsc + "[0K" + at;
  }
  return sent;
}

// The plain case pads with PlainCentringPad: "Thank you for using Quillmoor" is 29 characters and
// "Please wait while Board reloads." is 32. In the ANSI case, the final "[4;56f" is 24 + 32,
// writing one space just after the second line.
TEST_F(EndSessionTest, SaysGoodbyeCentredThenWritesTheDropFile) {
  const std::string yellow = kEsc + "[1;33;40m";
  const std::string lightCyan = kEsc + "[1;36;40m";
  const std::string reset = kEsc + "[0m";
  const struct {
    bool ansiOn;
    std::string sent;
  } cases[] = {
      // The rows the goodbye takes are cleared first; the cursor goes back where it was.
      {true, ClearedRows(2, 5) + kEsc + "[1;1f" + kEsc + "[1;37;40m" + reset + "\r\n" + kEsc +
                 "[2;25f" + yellow + "Thank you for using " + reset + kEsc + "[1;31;40mQuillmoor" +
                 reset + yellow + reset + "\r\n\r\n" + kEsc + "[4;24f" + lightCyan +
                 "Please wait while " + reset + kEsc + "[1;35;40mBoard" + reset + lightCyan +
                 " reloads." + reset + kEsc + "[4;56f" + kEsc + "[1;37;40m " + reset + "\r\n"},
      // 80 - 29 = 51: 25.5 goes to 26; 80 - 32 = 48: 24.
      {false, "\r\n" + std::string(26, ' ') + "Thank you for using Quillmoor\r\n\r\n" +
                  std::string(24, ' ') + "Please wait while Board reloads. \r\n"},
  };
  for (const auto& c : cases) {
    DoorFixture f = DoorSysCaller(c.ansiOn);
    EXPECT_EQ(EndStatus(f.door, Goodbye::Say), 0);
    EXPECT_EQ(f.link.sent, c.sent) << c.ansiOn;
    EXPECT_NE(Slurp("DOOR.SYS").find("Jane Doe\r\n"), std::string::npos) << c.ansiOn;
    // The file is removed so the next case proves its own write.
    std::filesystem::remove("DOOR.SYS");
  }
}

// After carrier loss with Goodbye::Skip nothing is sent, but the board still gets its drop file
// back.
TEST_F(EndSessionTest, AfterCarrierLossWritesTheDropFileAndShowsNothing) {
  DoorFixture f = DoorSysCaller(-1);
  f.door.carrierLost = true;
  EXPECT_EQ(EndStatus(f.door, Goodbye::Skip), 0);
  EXPECT_TRUE(f.link.sent.empty());
  EXPECT_TRUE(std::filesystem::exists("DOOR.SYS"));
}

// GTUSER.BBS boards get no file written. An unknown kind shows the local "Error writing System
// File!!" banner with one bell, sends the caller nothing, and still ends with status 0.
TEST_F(EndSessionTest, GtuserSessionsWriteNothingAndAnUnknownKindShowsTheBanner) {
  DoorFixture gtuser = DoorSysCaller(-1);
  gtuser.door.caller.dropFileKind = DropFileKind::kGtuserBbs;
  EXPECT_EQ(EndStatus(gtuser.door, Goodbye::Skip), 0);
  EXPECT_TRUE(std::filesystem::is_empty(directory_));

  DoorFixture unknown = DoorSysCaller(-1);
  unknown.door.caller.dropFileKind = DropFileKind::kNone;
  EXPECT_EQ(EndStatus(unknown.door, Goodbye::Skip), 0);
  EXPECT_EQ(unknown.door.console.RowText(20, 20, 46), "Error writing System File!!");
  EXPECT_EQ(unknown.door.console.CellAt(8, 20).character, '#');
  EXPECT_EQ(unknown.door.console.BellCount(), 1);
  EXPECT_TRUE(unknown.link.sent.empty());
  EXPECT_TRUE(std::filesystem::is_empty(directory_));
}

// afterExitText is what the sysop is left reading after the process ends: the goodbye lines, the
// carrier message, the trap's message and detail, or the write error.
TEST_F(EndSessionTest, LeavesTheSysopTheLinesTheSessionEndedWith) {
  const struct {
    const char* what;
    std::function<void(Door&)> end;
    const char* text;
  } cases[] = {
      {"goodbye", [](Door& d) { EndSession(d, Goodbye::Say); },
       "Thank you for using Quillmoor\nPlease wait while Board reloads."},
      {"carrier lost", [](Door& d) { CarrierLost(d); }, "Carrier lost ... Loading   Board"},
      {"error trap", [](Door& d) { ErrorTrap(d, 30, 53, "Cannot read DOOR.SYS"); },
       "File not found  Aborting.......\nCannot read DOOR.SYS"},
      {"drop file not written",
       [](Door& d) {
         // kNone makes writing the drop file fail, which selects the banner path.
         d.caller.dropFileKind = DropFileKind::kNone;
         EndSession(d, Goodbye::Skip);
       },
       "Error writing System File!!"},
  };
  for (const auto& c : cases) {
    DoorFixture f = DoorSysCaller(-1);
    EXPECT_THROW(c.end(f.door), ProcessEnd) << c.what;
    EXPECT_EQ(f.door.afterExitText, c.text) << c.what;
  }
  // At most three rows, never reaching back across two blank rows, never the status lines.
  const struct {
    const char* screen;
    const char* text;
  } screens[] = {
      {"", ""},
      {"\x1b[5;1Hgame\x1b[8;3H  last  \x1b[9;1Hwords\x1b[24;1Hstatus", "last\nwords"},
      {"\x1b[5;1Ha\x1b[7;1Hb\x1b[8;1Hc\x1b[10;1Hd", "b\nc\nd"},
  };
  for (const auto& s : screens) {
    ConsoleModel console;
    console.Write(s.screen);
    EXPECT_EQ(ClosingLines(console), s.text) << s.screen;
  }
}

TEST_F(EndSessionTest, TrappedErrorsAreLoggedOldestFirst) {
  for (int errorCode : {53, 61}) {
    DoorFixture f = DoorSysCaller(-1);
    f.door.caller.dropFileKind = DropFileKind::kGtuserBbs;
    f.door.trappedError = errorCode;
    f.door.trappedLocation = 30;
    EXPECT_EQ(EndStatus(f.door, Goodbye::Skip), 0);
  }
  EXPECT_EQ(Slurp("VANTRY.ERR"),
            "Vantry: ERROR #  53  AT LINE  30  ON 12-12-2026 AT 10:00:00\r\n"
            "Vantry: ERROR #  61  AT LINE  30  ON 12-12-2026 AT 10:00:00\r\n");
}

TEST(EndSession, CentresGoodbyesForPlainCallersHalfToEven) {
  // 80 - 35 = 45 gives 22.5, which rounds to the even 22. 80 - 33 = 47 gives 23.5, which rounds to
  // 24. Text wider than the screen still gets a pad of 1.
  EXPECT_EQ(PlainCentringPad("Thank YOU FOR USING " + std::string(15, 'x')), 22);
  EXPECT_EQ(PlainCentringPad("Thank YOU FOR USING " + std::string(13, 'x')), 24);
  EXPECT_EQ(PlainCentringPad(std::string(100, 'x')), 1);
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// The sysop's screen opens unless the chosen link is the standard streams: "stdio", "fd:0" or
// "fd:1" in any case. DOOR_LINK, when set, overrides the drop file's link, so "/dev/ttyS0" opens
// it even with "stdio" in the drop file.
TEST(AttachLocalTerminal, NeverOpensTheSysopsScreenOnTheCallersStreams) {
  const struct {
    const char* doorLink;
    const char* dropFileLink;
    bool opens;
  } cases[] = {
      {"", "", true},     {"", "stdio", false}, {"", "fd:1", false},          {"", "FD:0", false},
      {"", "fd:5", true}, {"stdio", "", false}, {"/dev/ttyS0", "stdio", true}};
  for (const auto& c : cases) {
    DoorFixture f;
    const std::string doorLink = c.doorLink;
    f.door.environment = [&](const std::string& name) -> std::optional<std::string> {
      // Only DOOR_LINK is answered, and only when the case sets one; every other name reads as
      // unset.
      if (name == "DOOR_LINK" && !doorLink.empty()) return doorLink;
      return std::nullopt;
    };
    f.door.dropFileLink = c.dropFileLink;
    int opened = 0;
    f.door.openLocalTerminal = [&](Door&) { ++opened; };
    AttachLocalTerminal(f.door);
    EXPECT_EQ(opened, c.opens ? 1 : 0) << c.doorLink << " / " << c.dropFileLink;
  }
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// A link whose caller hangs up after a number of carrier checks.
class HangingUpLink final : public Link {
 public:
  explicit HangingUpLink(int checksBeforeHangUp) : checksLeft_(checksBeforeHangUp) {}
  bool SendText(std::string_view) override { return true; }
  bool CharactersWaiting() override { return false; }
  int ReadCharacter() override { return -1; }
  void DiscardInput() override {}
  // Post-decrement: starting from 3, the first three checks see 3, 2 and 1 and report carrier
  // present. The fourth sees 0 and reports it missing, as does every check after.
  bool CarrierMissing() override { return checksLeft_-- <= 0; }
  void ClosePort() override {}
  int Descriptor() const override { return -1; }

 private:
  int checksLeft_;
};

TEST(Delay, WaitsTheWholeTimeUnlessTheCallerHangsUp) {
  DoorFixture f;
  const std::int64_t start = f.clock.MonotonicMillis();
  Delay(f.door, 5);
  // With carrier present the whole five seconds pass on the fake clock.
  EXPECT_EQ(f.clock.MonotonicMillis() - start, 5000);

  HangingUpLink hangingUp(3);
  // The door now points at a stack object, which must outlive every use of f.door below.
  f.door.link = &hangingUp;
  const std::int64_t second = f.clock.MonotonicMillis();
  Delay(f.door, 5);
  // Carrier is checked often enough that a hang-up after three checks ends the wait within one
  // second of a five-second delay.
  EXPECT_LE(f.clock.MonotonicMillis() - second, 1000);
}

TEST_F(EndSessionTest, AGoodbyeAtTheBottomRowMovesUpInsteadOfScrolling) {
  DoorFixture f = DoorSysCaller(-1);
  // A goodbye drawn from row 23 would scroll. The expected output instead clears rows 20-23 and
  // starts from row 19, with the thanks at 20;25 and the wait line at 22;24.
  f.door.caller.cursorRow = 23;  // after "Selection:" on the prompt row
  f.door.caller.cursorCol = 12;
  EXPECT_EQ(EndStatus(f.door, Goodbye::Say), 0);
  const std::string& sent = f.link.sent;
  const size_t thanks = sent.find(kEsc + "[20;25f");
  ASSERT_NE(thanks, std::string::npos) << sent;
  EXPECT_EQ(sent.substr(0, thanks),
            ClearedRows(20, 23) + kEsc + "[19;1f" + kEsc + "[1;37;40m" + kEsc + "[0m\r\n");
  EXPECT_NE(sent.find(kEsc + "[22;24f"), std::string::npos) << sent;
  // Four line ends from row 19 end on row 23: the caller's screen never scrolls.
  size_t lineEnds = 0;
  // Each "\r\n" found is skipped past its two bytes, so each line end is counted once.
  for (size_t at = 0; (at = sent.find("\r\n", at)) != std::string::npos; at += 2) ++lineEnds;
  EXPECT_EQ(lineEnds, 4u);
}

}  // namespace
}  // namespace quill
