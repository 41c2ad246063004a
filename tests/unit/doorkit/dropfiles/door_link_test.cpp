// DOOR_LINK decides the caller's link whatever the drop file says: a board's local logon of any
// format, port 0, a DOOR32.SYS handle that is not open. One table for every format.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "doorkit/drop_files.h"
#include "doorkit/serial.h"
#include "drop_test_support.h"

namespace quill::droptest {
namespace {

// What the file alone makes of the session, without DOOR_LINK.
enum class Alone { kLocal, kRemoteOnItsLink, kTrapped };

struct LinkCase {
  const char* what;
  const char* fixture;   ///< board files copied first ("" for none)
  const char* path;      ///< the configured drop file
  std::string contents;  ///< written at `path` ("" keeps the fixture's file)
  Alone alone;
};

// A PCBOARD.SYS of a board's local logon: the connect rate (5 bytes at offset 18) is "LOCAL".
void MakePcboardSysLocal(const std::filesystem::path& file) {
  std::string bytes = ReadBytes(file);
  bytes.replace(18, 5, "LOCAL");
  WriteBytes(file, bytes);
}

std::string Door32(const std::string& commType, const std::string& handle) {
  return commType + "\r\n" + handle + "\r\n38400\r\nBoard 1.0\r\n1\r\nJohn Public\r\nJQ\r\n10\r\n" +
         "60\r\n1\r\n1\r\n";
}

std::string DoorSys(const std::string& port, const std::string& rate) {
  return port + "\r\n" + rate + "\r\n8\r\n1\r\n" + rate +
         "\r\nY\r\nN\r\nN\r\nN\r\nJohn Public\r\nHome\r\n555-1212\r\n555-1213\r\nPW\r\n100\r\n" +
         "1\r\n01-02-03\r\n3600\r\n60\r\nGR\r\n23\r\n";
}

const LinkCase kCases[] = {
    {"DOOR.SYS port 0", "door_sys_local_short", "DOOR.SYS", "", Alone::kLocal},
    {"DOOR.SYS rate LOCAL", "", "DOOR.SYS", DoorSys("COM1:", "LOCAL"), Alone::kLocal},
    {"DOOR.SYS naming a socket", "", "DOOR.SYS", DoorSys("COM0:SOCKET7", "38400"),
     Alone::kRemoteOnItsLink},
    {"CALLINFO.BBS rate LOCAL", "", "CALLINFO.BBS",
     "JOHN PUBLIC\r\n5\r\nSPRINGFIELD\r\n50\r\n45\r\nCOLOR\r\nPW\r\n17\r\n12\r\n10:00\r\n",
     Alone::kLocal},
    {"USERINFO.DAT rate LOCAL", "userinfo_with_door_sys", "USERINFO.DAT",
     "John Public\r\nLOCAL\r\n", Alone::kLocal},
    {"DORINFOx.DEF port 0, rate 0", "dorinfo_local", "DORINFO3.DEF", "", Alone::kLocal},
    {"SFDOORS.DAT rate 0", "sfdoors_local", "SFDOORS.DAT", "", Alone::kLocal},
    {"GTUSER.BBS rate LOCAL", "", "GTUSER.BBS", "A JOHN ; x LOCAL MONO 12-01-26 60 90 x 09:00",
     Alone::kLocal},
    {"TRIBBS.SYS rate 0", "tribbs_local", "TRIBBS.SYS", "", Alone::kLocal},
    {"PCBOARD.SYS rate LOCAL", "pcboard_sys_alt_x", "PCBOARD.SYS", "", Alone::kLocal},
    {"USERS.SYS with a local PCBOARD.SYS", "users_sys_1400", "USERS.SYS", "", Alone::kLocal},
    {"DOOR32.SYS type 0, handle -1", "", "DOOR32.SYS", Door32("0", "-1"), Alone::kLocal},
    {"DOOR32.SYS type 1, handle -1", "", "DOOR32.SYS", Door32("1", "-1"), Alone::kTrapped},
    {"DOOR32.SYS type 2, handle -1", "", "DOOR32.SYS", Door32("2", "-1"), Alone::kTrapped},
    {"DOOR32.SYS type 2, a closed handle", "", "DOOR32.SYS", Door32("2", "987"), Alone::kTrapped},
};

class DoorLinkTest : public DropFileTest {
 protected:
  // Lays out the case's files in the (emptied) test directory and reads them as start-up does;
  // true when the reader ended in the error trap.
  bool Read(const LinkCase& k) {
    for (const auto& entry : std::filesystem::directory_iterator(directory))
      std::filesystem::remove_all(entry.path());
    if (*k.fixture != '\0')
      std::filesystem::copy(FixtureRoot() / k.fixture / "board", directory,
                            std::filesystem::copy_options::recursive);
    if (!k.contents.empty()) WriteBytes(directory / k.path, k.contents);
    if (std::filesystem::exists(directory / "PCBOARD.SYS"))
      MakePcboardSysLocal(directory / "PCBOARD.SYS");
    door.caller = CallerRecord{};
    door.dropFileLink.clear();
    door.telnetSaid = TelnetSaid::kNothing;
    Configure(k.path);
    if (ExpectProcessEnd([&] { ReadDropFile(door); }).has_value()) return true;
    FinishStartup();
    return false;
  }
};

TEST_F(DoorLinkTest, DoorLinkMakesEveryDropFileRemoteOnItWithoutTelnet) {
  for (const LinkCase& k : kCases) {
    SCOPED_TRACE(k.what);
    environment.clear();
    const bool trapped = Read(k);
    EXPECT_EQ(trapped, k.alone == Alone::kTrapped);
    if (!trapped) {
      EXPECT_EQ(door.caller.localMode, k.alone == Alone::kLocal);
      EXPECT_EQ(CallerLinkName(door) == "fd:7", k.alone == Alone::kRemoteOnItsLink);
    }

    for (const char* link : {"stdio", "fd:5"}) {
      environment = {{"DOOR_LINK", link}};
      ASSERT_FALSE(Read(k)) << link << ": " << ErrorLog();
      EXPECT_FALSE(door.caller.localMode) << link;
      EXPECT_EQ(CallerLinkName(door), link);
      EXPECT_EQ(door.dropFileLink, "") << link;
      EXPECT_EQ(TelnetWanted(door), TelnetMode::kOff) << link;
      environment["DOOR_TELNET"] = "on";
      EXPECT_EQ(TelnetWanted(door), TelnetMode::kOffer) << link;
    }
  }
}

}  // namespace
}  // namespace quill::droptest
