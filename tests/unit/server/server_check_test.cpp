// qserver --check beyond the configuration's words: each set-up that reads well and serves
// nobody is named with its file and line, and the unit's writable folders are read as systemd
// reads them.
#include "server/server_check.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/access_check.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

class ServerCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quill-check-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    fs::create_directories(root_ + "/moor");
    std::ofstream(root_ + "/moor/user.qlr") << "";
    fs::create_directories(root_ + "/guests");
    std::ofstream(root_ + "/door") << "#!/bin/sh\n";
    fs::permissions(root_ + "/door", fs::perms::owner_all);
  }
  void TearDown() override {
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }

  // One board MOOR whose lines are numbered as a sysop's file would have them.
  std::vector<SetUpFinding> Check(const std::string& game, const std::string& guests,
                                  const std::string& door,
                                  const std::vector<std::string>& writable = {},
                                  bool named = true) {
    ServerConfig config;
    std::string text = "door = " + door + "\n[MOOR]\ngame = " + game +
                       "\nsecret hash = " + std::string(64, '0') + "\n";
    if (!guests.empty()) text += "guests = " + guests + "\n";
    if (named) text += "name = Moor's End BBS\n";
    EXPECT_EQ(ParseServerConfig(text, config, "qserver.conf"), "");
    SetUpCheck check;
    check.configPath = "qserver.conf";
    check.doorProgram = door;
    check.checkListen = false;
    check.unitWritable = writable;
    return CheckServerSetUp(config, check);
  }

  std::string root_;
};

TEST_F(ServerCheck, NamesEachSetUpThatServesNobody) {
  const std::string& r = root_;
  fs::create_directories(r + "/bare");
  std::ofstream(r + "/notaprogram") << "text";
  struct Case {
    const char* what;
    std::string game;
    std::string guests;
    std::string door;
    std::string finding;  ///< "" for none
  };
  const Case cases[] = {
      {"a good set-up", r + "/moor", r + "/guests/moor.guests", r + "/door", ""},
      {"no game directory", r + "/gone", "", r + "/door",
       "qserver.conf line 3: board MOOR: the game directory " + r +
           "/gone does not exist (make it with \"qsetup " + r + "/gone\")"},
      {"a folder qsetup never made", r + "/bare", "", r + "/door",
       "qserver.conf line 3: board MOOR: the game directory " + r +
           "/bare was not made by qsetup: it has no register (user.qlr; \"qsetup " + r +
           "/bare\" completes it)"},
      {"a door that is no program", r + "/moor", "", r + "/notaprogram",
       "qserver.conf line 1: the door " + r + "/notaprogram is not a program "},
      {"a door that is not there", r + "/moor", "", r + "/nothing",
       "qserver.conf line 1: the door " + r + "/nothing is not a program "},
      {"a guest book's folder missing", r + "/moor", r + "/nowhere/moor.guests", r + "/door",
       "qserver.conf line 5: board MOOR: the guest book's folder " + r + "/nowhere does not exist"},
  };
  for (const Case& c : cases) {
    const std::vector<SetUpFinding> findings = Check(c.game, c.guests, c.door);
    if (c.finding.empty()) {
      EXPECT_TRUE(findings.empty()) << c.what << ": " << findings.front().text;
      continue;
    }
    ASSERT_EQ(findings.size(), 1u) << c.what;
    EXPECT_FALSE(findings[0].warning) << c.what;
    EXPECT_EQ(findings[0].text.substr(0, c.finding.size()), c.finding) << c.what;
  }
}

TEST_F(ServerCheck, NamesAFolderTheDoorsCannotWrite) {
  // Folders others may read and only their owner write; root writes anywhere, so as root the
  // check runs as nobody, as qserver --check runs as the service's user.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  for (const char* folder : {"/moor", "/guests"}) {
    fs::permissions(root_ + folder, fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
  }
  fs::permissions(root_ + "/door",
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  std::vector<SetUpFinding> findings;
  const auto faultsNamed = [&] {
    findings = Check(root_ + "/moor", root_ + "/guests/moor.guests", root_ + "/door");
    const std::string who = CurrentUserName();
    return findings.size() == 2 &&
                   findings[0].text.find("line 3: board MOOR: the game directory " + root_ +
                                         "/moor cannot be written by " + who) !=
                       std::string::npos &&
                   findings[1].text.find("line 5: board MOOR: the guest book's folder " + root_ +
                                         "/guests cannot be written by " + who) != std::string::npos
               ? 0
               : 1;
  };
  if (::geteuid() != 0) {
    EXPECT_EQ(faultsNamed(), 0) << (findings.empty() ? "" : findings[0].text);
    return;
  }
  std::string error;
  EXPECT_EQ(RunAsUser("nobody", faultsNamed, error), 0) << error;
}

TEST_F(ServerCheck, WarnsOfABoardOutsideTheUnitsWritableFolders) {
  struct Case {
    std::vector<std::string> writable;
    size_t warnings;
  };
  const Case cases[] = {
      {{}, 0},       // no unit installed: nothing to compare with
      {{root_}, 0},  // the whole tree
      {{root_ + "/moor", root_ + "/guests/"}, 0},
      {{root_ + "/mo"}, 2},  // a prefix of the name is not the folder
      {{"/var/games/quillmoor"}, 2},
  };
  for (const Case& c : cases) {
    const auto findings =
        Check(root_ + "/moor", root_ + "/guests/moor.guests", root_ + "/door", c.writable);
    EXPECT_EQ(findings.size(), c.warnings) << (c.writable.empty() ? "" : c.writable[0]);
    for (const SetUpFinding& finding : findings) {
      EXPECT_TRUE(finding.warning);
      EXPECT_NE(finding.text.find("systemctl edit qserver"), std::string::npos) << finding.text;
    }
  }
}

TEST_F(ServerCheck, WarnsOfABoardWithoutAName) {
  // Unnamed, the board is called by its tag where the door names it.
  const auto findings = Check(root_ + "/moor", "", root_ + "/door", {}, false);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_TRUE(findings[0].warning);
  EXPECT_EQ(findings[0].text,
            "qserver.conf line 2: board MOOR: no name, so the door calls the "
            "board MOOR (\"MOOR reloads\" at the end of a visit): add name = "
            "the board's own name");
}

TEST_F(ServerCheck, WarnsOfAListeningAddressAnotherProgramHolds) {
  // The test holds a listening socket on a port the system picks, and keeps it while checking.
  const int held = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(held, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(held, 1), 0);
  socklen_t size = sizeof address;
  ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &size), 0);
  const std::string port = std::to_string(ntohs(address.sin_port));
  ServerConfig config;
  ASSERT_EQ(ParseServerConfig("callers = 4\nlisten = 127.0.0.1:" + port + "\n", config, "q.conf"),
            "");
  SetUpCheck check;
  check.configPath = "q.conf";
  check.doorProgram = root_ + "/door";
  const auto findings = CheckServerSetUp(config, check);
  ::close(held);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_TRUE(findings[0].warning);
  const std::string expected =
      "q.conf line 2: listen 127.0.0.1:" + port + " is held by another program";
  EXPECT_EQ(findings[0].text.substr(0, expected.size()), expected);
}

TEST(UnitWritableFolders, ReadsTheUnitAndItsDropInsAsSystemdDoes) {
  const std::string unit =
      "[Service]\nStateDirectory=quillmoor\nReadWritePaths=/var/games/quillmoor\n";
  struct Case {
    std::vector<std::string> dropIns;
    std::vector<std::string> folders;
  };
  const Case cases[] = {
      {{}, {"/var/lib/quillmoor", "/var/games/quillmoor"}},
      {{"[Service]\nReadWritePaths=-/srv/bbs /home/sysop/moor\n"},
       {"/var/lib/quillmoor", "/var/games/quillmoor", "/srv/bbs", "/home/sysop/moor"}},
      {{"[Service]\nReadWritePaths=\nReadWritePaths=/srv/bbs\n"}, {"/srv/bbs"}},
  };
  for (const Case& c : cases) EXPECT_EQ(UnitWritableFolders(unit, c.dropIns), c.folders);
}

}  // namespace
}  // namespace quill
