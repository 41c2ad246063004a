// Drop files that cannot be used end the program through the error trap with the file named,
// never with a crash and never with a record read or written in the wrong place.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "doorkit/door.h"
#include "doorkit/drop_files.h"
#include "drop_test_support.h"
#include "platform/local_terminal.h"

namespace quill::droptest {
namespace {

// A number as the error log writes it: a sign blank, the digits, a blank.
std::string Logged(int number) {
  return " " + std::to_string(number) + " ";
}

class DropFileErrorTest : public DropFileTest {
 protected:
  void CopyFixture(const std::string& name) {
    std::filesystem::copy(FixtureRoot() / name / "board", directory,
                          std::filesystem::copy_options::recursive);
  }
  // Reads (and, when asked, writes back) the drop file; expects the error trap.
  void ExpectTrap(const std::string& path, int error, int location, bool write = false) {
    Configure(path);
    const auto ended = ExpectProcessEnd([&] {
      ReadDropFile(door);
      if (write) WriteDropFile(door);
    });
    ASSERT_TRUE(ended.has_value()) << path;
    EXPECT_EQ(*ended, 1);
    const std::string log = ErrorLog();
    EXPECT_NE(log.find("ERROR # " + Logged(error) + " in Line" + Logged(location)),
              std::string::npos)
        << log;
    // The caller's password never reaches the log or the local screen.
    EXPECT_EQ(log.find("SECRET"), std::string::npos);
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(door.console.RowText(row).find("SECRET"), std::string::npos);
  }
  // Empties the test's directory (it stays the current directory).
  void ClearDirectory() {
    for (const auto& entry : std::filesystem::directory_iterator(directory))
      std::filesystem::remove_all(entry.path());
  }
  std::string DetailRow() { return door.console.RowText(21); }
};

TEST_F(DropFileErrorTest, MissingTextDropFilesAreError53AtTheirLocation) {
  const struct {
    const char* path;
    int location;
    const char* named;  ///< the file the message names
  } cases[] = {{"DOOR.SYS", 30, "DOOR.SYS"},         {"CALLINFO.BBS", 20, "CALLINFO.BBS"},
               {"USERINFO.DAT", 30, "DOOR.SYS"},  // its DOOR.SYS is read first
               {"DORINFO1.DEF", 40, "DORINFO1.DEF"}, {"SFDOORS.DAT", 120, "SFDOORS.DAT"},
               {"GTUSER.BBS", 45, "GTUSER.BBS"},     {"TRIBBS.SYS", 73, "TRIBBS.SYS"},
               {"DOOR32.SYS", 32, "DOOR32.SYS"},     {"PCBOARD.SYS", 50, "PCBOARD.SYS"}};
  for (const auto& test : cases) {
    std::filesystem::remove(directory / "VANTRY.ERR");
    ExpectTrap(test.path, 53, test.location);
    EXPECT_NE(DetailRow().find(test.named), std::string::npos) << DetailRow();
  }
}

// The sysop's screen at the moment the read error first shows, before the error trap's banner.
class ReadErrorWatcher final : public LocalTerminal {
 public:
  void Present(const ConsoleModel& model) override {
    if (seen || model.RowText(19).find("Error reading") == std::string::npos) return;
    seen = true;
    row19 = model.RowText(19);
    attribute = model.CellAt(19, 20).attribute;
    bells = model.BellCount();
    for (int row = 1; row <= 25; ++row)
      if (row != 19) otherRows += model.RowText(row);
  }
  int PollKey() override { return 0; }
  int Descriptor() const override { return -1; }
  void Suspend() override {}
  void Resume() override {}

  bool seen = false;
  std::string row19;
  std::uint8_t attribute = 0;
  int bells = 0;
  std::string otherRows;
};

TEST_F(DropFileErrorTest, ReadErrorShowsOnAClearedScreenBeforeTheTrap) {
  const struct {
    const char* fixture;  ///< "" for an empty directory
    const char* cut;      ///< a file of the fixture cut to `keep` bytes (0: taken away)
    size_t keep;
    const char* path;
    const char* message;
    int error;
    int location;
  } cases[] = {
      {"", "", 0, "DOOR.SYS", "Error reading System File!!", 53, 30},
      {"", "", 0, "TRIBBS.SYS", "Error reading System File!!", 53, 73},
      {"", "", 0, "SFDOORS.DAT", "Error reading System File!!", 53, 120},
      {"", "", 0, "PCBOARD.SYS", "Error reading System File!!", 53, 50},
      {"users_sys_1400", "PCBOARD.SYS", 0, "USERS.SYS", "Error reading PCBOARD.SYS", 53, 50},
      {"users_sys_1400", "PCBOARD.SYS", 127, "USERS.SYS", "Error reading PCBOARD.SYS", 62, 50},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::Message() << test.path << " (" << test.message << ")");
    ClearDirectory();
    if (*test.fixture != '\0') CopyFixture(test.fixture);
    if (*test.cut != '\0' && test.keep == 0) std::filesystem::remove(directory / test.cut);
    if (*test.cut != '\0' && test.keep != 0)
      WriteBytes(directory / test.cut, ReadBytes(directory / test.cut).substr(0, test.keep));
    door.console.ClearAll();
    WriteLocal(door, "what was on the screen before");
    const int bellsBefore = door.console.BellCount();
    // The sysop's terminal is not open yet at this point of start-up: it opens for the message.
    ReadErrorWatcher watcher;
    door.terminal = nullptr;
    door.openLocalTerminal = [&watcher](Door& d) { d.terminal = &watcher; };
    ExpectTrap(test.path, test.error, test.location);
    door.terminal = nullptr;
    ASSERT_TRUE(watcher.seen) << test.path;
    const std::string message = test.message;
    EXPECT_EQ(watcher.row19, std::string(19, ' ') + message + std::string(61 - message.size(), ' '))
        << test.path;
    EXPECT_EQ(watcher.attribute, 0x0C) << test.path;  // light red on black
    EXPECT_GT(watcher.bells, bellsBefore) << test.path;
    EXPECT_EQ(watcher.otherRows, std::string(24 * 80, ' ')) << test.path;
  }
}

TEST_F(DropFileErrorTest, ReadErrorWithTheCallerOnTheStandardStreamsGoesToTheLogOnly) {
  environment["DOOR_LINK"] = "stdio";
  int opened = 0;
  door.openLocalTerminal = [&opened](Door&) { ++opened; };
  ExpectTrap("DOOR.SYS", 53, 30);
  EXPECT_EQ(opened, 0);
}

TEST_F(DropFileErrorTest, UserInfoWithoutItsDoorSysAndTheReverse) {
  CopyFixture("userinfo_with_door_sys");
  std::filesystem::remove(directory / "USERINFO.DAT");
  ExpectTrap("USERINFO.DAT", 53, 75);
}

TEST_F(DropFileErrorTest, GtUserLineWithFewerThanNineBlanksIsError5) {
  WriteBytes(directory / "GTUSER.BBS", "A JOHN PUBLIC x 2400\r\n");
  ExpectTrap("GTUSER.BBS", 5, 45);
}

TEST_F(DropFileErrorTest, PcboardSysShorterThanItsRecord) {
  CopyFixture("pcboard_sys_alt_x");
  const std::string record = ReadBytes(directory / "PCBOARD.SYS");
  WriteBytes(directory / "PCBOARD.SYS", record.substr(0, 100));
  ExpectTrap("PCBOARD.SYS", 62, 50);
}

TEST_F(DropFileErrorTest, PcboardDatWithoutLine29) {
  CopyFixture("pcboard_sys_alt_x");
  std::string dat;
  for (int line = 1; line <= 28; ++line) dat += "line\r\n";
  WriteBytes(directory / "PCBOARD.DAT", dat);
  ExpectTrap("PCBOARD.SYS", 62, 50);
}

// The caller's record number in PCBOARD.SYS (offset 23) outside the user file of three records.
TEST_F(DropFileErrorTest, UserRecordOutsideTheUserFile) {
  for (const int record : {0, -1, 4, 32767}) {
    ClearDirectory();
    CopyFixture("pcboard_sys_alt_x");
    std::string sys = ReadBytes(directory / "PCBOARD.SYS");
    sys[23] = static_cast<char>(record & 0xFF);
    sys[24] = static_cast<char>((record >> 8) & 0xFF);
    WriteBytes(directory / "PCBOARD.SYS", sys);
    ExpectTrap("PCBOARD.SYS", 63, 50);
  }
}

// A record number that became wrong between start-up and the end is refused, and the user file
// stays as it was.
TEST_F(DropFileErrorTest, UserRecordIsNeverWrittenInTheWrongPlace) {
  CopyFixture("pcboard_sys_alt_x");
  const std::string users = ReadBytes(directory / "main" / "users");
  Configure("PCBOARD.SYS");
  ASSERT_FALSE(ExpectProcessEnd([&] { ReadDropFile(door); }).has_value()) << ErrorLog();
  door.caller.userRecord = 9;
  EXPECT_EQ(ExpectProcessEnd([&] { WriteDropFile(door); }), 1);
  EXPECT_EQ(ReadBytes(directory / "main" / "users"), users);
}

TEST_F(DropFileErrorTest, UsersSysShorterThanItsVersionSays) {
  const struct {
    const char* fixture;
    size_t length;
  } cases[] = {{"users_sys_1500_alias", 284}, {"users_sys_1400", 257}, {"users_sys_1400", 1}};
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::Message() << test.fixture << " cut to " << test.length << " bytes");
    ClearDirectory();
    CopyFixture(test.fixture);
    WriteBytes(directory / "USERS.SYS", ReadBytes(directory / "USERS.SYS").substr(0, test.length));
    ExpectTrap("USERS.SYS", 62, 52);
  }
}

TEST_F(DropFileErrorTest, UsersSysWithoutItsPcboardSys) {
  CopyFixture("users_sys_1400");
  std::filesystem::remove(directory / "PCBOARD.SYS");
  ExpectTrap("USERS.SYS", 53, 50);
  EXPECT_FALSE(std::filesystem::exists(directory / "PCBOARD.SYS"));
}

TEST_F(DropFileErrorTest, EmptyConnectRateEndsQuietly) {
  CopyFixture("pcboard_sys_alt_x");
  std::string sys = ReadBytes(directory / "PCBOARD.SYS");
  sys.replace(18, 5, "     ");
  WriteBytes(directory / "PCBOARD.SYS", sys);
  Configure("PCBOARD.SYS");
  EXPECT_EQ(ExpectProcessEnd([&] { ReadDropFile(door); }), 0);
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(DropFileErrorTest, PcbdatNamesTheBoardConfiguration) {
  CopyFixture("pcboard_sys_alt_x");
  std::filesystem::create_directory(directory / "elsewhere");
  std::string dat;
  for (int line = 1; line <= 28; ++line) dat += "line\r\n";
  WriteBytes(directory / "elsewhere" / "pcb.dat", dat + "elsewhere/USERS\r\n");
  std::string users = ReadBytes(directory / "main" / "users");
  users.replace(400 + 25, 24, "ELSEWHERE CITY          ");
  WriteBytes(directory / "elsewhere" / "USERS", users);
  environment["PCBDAT"] = "elsewhere/pcb.dat";
  Configure("PCBOARD.SYS");
  ASSERT_FALSE(ExpectProcessEnd([&] { ReadDropFile(door); }).has_value()) << ErrorLog();
  EXPECT_EQ(door.caller.city, "ELSEWHERE CITY");
}

TEST_F(DropFileErrorTest, Door32TelnetHandleThatIsNotASocket) {
  WriteBytes(directory / "door32.sys",
             "2\r\n0\r\n38400\r\nBoard\r\n1\r\nJohn\r\nJ\r\n10\r\n30\r\n1\r\n1\r\n");
  ExpectTrap("DOOR32.SYS", 68, 32);
  EXPECT_NE(DetailRow().find("line 2"), std::string::npos) << DetailRow();
}

}  // namespace
}  // namespace quill::droptest
