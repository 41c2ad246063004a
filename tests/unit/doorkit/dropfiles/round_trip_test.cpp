// Round trips of every drop-file format: the file as a board writes it (fixture "board/") is
// read, the call goes on for some minutes, the file is written back and compared byte for byte
// with the file as the door must leave it (fixture "written/", every file of the directory).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "doorkit/drop_files.h"
#include "drop_test_support.h"
#include "support/table_cases.h"

namespace quill::droptest {
namespace {

struct RoundTripCase {
  const char* fixture;       ///< directory under tests/fixtures/dropfiles
  const char* dropFilePath;  ///< the configured path (any case, as a sysop writes it)
  const char* moreConfiguration;
  std::map<std::string, std::string> environment;
  int minutesInDoor;
  std::function<void(CallerRecord&)> duringCall;  ///< what the sysop's keys changed
};

void SysopRaisesLevelAndPrinter(CallerRecord& c) {
  c.securityLevel += 1;
  c.printerOn = true;
}

// The sysop's Alt-X: the board is to exit to DOS after this caller.
void SysopPressesAltXAndRaisesLevel(CallerRecord& c) {
  c.exitFlag = "X";
  c.securityLevel += 1;
}

void SysopAddsFiveMinutes(CallerRecord& c) {
  c.timeAdjust = -5;
}

const RoundTripCase kCases[] = {
    {"door_sys_full", "door.sys", "", {}, 5, SysopRaisesLevelAndPrinter},
    {"door_sys_local_short", "DOOR.SYS", "", {}, 5, nullptr},
    {"door_sys_empty33", "./DOOR.SYS", "", {}, 5, SysopRaisesLevelAndPrinter},
    {"callinfo_30_lines", "callinfo.bbs", "", {}, 5, nullptr},
    {"userinfo_with_door_sys", "USERINFO.DAT", "", {}, 5, nullptr},
    {"userinfo_short", "userinfo.dat", "", {}, 5, nullptr},
    {"dorinfo_remote", "DORINFO1.DEF", "", {}, 5, nullptr},
    {"dorinfo_local", "DORINFO3.DEF", "", {}, 5, nullptr},
    {"sfdoors_remote", "SFDOORS.DAT", "", {}, 5, nullptr},
    {"sfdoors_local", "SFDOORS.DAT", "", {}, 5, nullptr},
    {"tribbs_local", "TRIBBS.SYS", "", {}, 5, nullptr},
    {"pcboard_sys_alt_x", "PCBOARD.SYS", "", {}, 5, SysopPressesAltXAndRaisesLevel},
    {"users_sys_1500_alias", "USERS.SYS", "", {}, 5, SysopAddsFiveMinutes},
    {"users_sys_1500_no_alias", "USERS.SYS", "", {}, 5, SysopAddsFiveMinutes},
    {"users_sys_1400", "USERS.SYS", "", {}, 5, SysopAddsFiveMinutes},
};

void PrintTo(const RoundTripCase& test, std::ostream* out) {
  *out << test.fixture << " read as " << EscapedBytes(test.dropFilePath) << ", "
       << test.minutesInDoor << " minutes in the door";
}

class RoundTripTest : public DropFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, WritesBackWhatTheBoardExpects) {
  const RoundTripCase& test = GetParam();
  const std::filesystem::path fixture = FixtureRoot() / test.fixture;
  ASSERT_TRUE(std::filesystem::is_directory(fixture / "board")) << fixture;
  std::filesystem::copy(fixture / "board", directory, std::filesystem::copy_options::recursive);
  environment = test.environment;
  Configure(test.dropFilePath, test.moreConfiguration);

  const auto ended = ExpectProcessEnd([&] {
    ASSERT_TRUE(ReadDropFile(door));
    FinishStartup();
    if (test.duringCall) test.duringCall(door.caller);
    clock.Advance(test.minutesInDoor * 60'000LL);
    ASSERT_TRUE(WriteDropFile(door));
  });
  ASSERT_FALSE(ended.has_value()) << "the program ended: " << ErrorLog();

  int compared = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(fixture / "written")) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().lexically_relative(fixture / "written").string();
    EXPECT_EQ(ReadBytes(directory / name), ReadBytes(entry.path())) << test.fixture << "/" << name;
    ++compared;
  }
  EXPECT_GT(compared, 0);
  EXPECT_EQ(ErrorLog(), "");
}

std::string FixtureName(const ::testing::TestParamInfo<RoundTripCase>& test) {
  return test.param.fixture;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTripTest, ::testing::ValuesIn(kCases), FixtureName);

}  // namespace
}  // namespace quill::droptest
