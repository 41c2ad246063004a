#include "league/league_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "fakes/fake_clock.h"
#include "league_fixture.h"

namespace quill::league {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// A scratch folder that is the sysop's working directory while the test runs, with the game
// directory "game" inside it, as "qleague -d game" names it: the files the sysop names are read
// and written where he is, the league's own files in the game directory.
class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quill-qleague-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "mail");
    std::filesystem::create_directories(root_ / "game");
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    ASSERT_EQ(GameDirectory::Open("game", game), 0);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }
  std::string Mail() const { return (root_ / "mail").string(); }

  // The keeper's signed league file of this board's key (the keeper) and one other member.
  std::string SignedLeague(const std::string& memberLine) {
    std::ostringstream signedOut, signedErr;
    const std::string keeperKey = memberLine.substr(memberLine.find(' ', 7) + 1, 44);
    WriteBytes("draft",
               "QUILLMOOR LEAGUE 1\nname Moor League\nrevision 1\nstart 2026-12-20\n"
               "keeper 1:100/1 " +
                   keeperKey + "\n" + memberLine + "member 1:100/2 " +
                   ToBase64(MakeKeyPair().publicKey) + " Fen Board Two\n");
    EXPECT_EQ(SignCommand(game, "draft", "league1.qlf", signedOut, signedErr), 0)
        << signedErr.str();
    return "league1.qlf";
  }

  std::ostringstream out, err;
  GameDirectory game;

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

TEST_F(CommandsTest, KeyIsMadeOncePrivateAndItsLineIsWhatTheLeagueLists) {
  ASSERT_EQ(KeyCommand(game, "1:100/1", "Moor Board One", out, err), 0) << err.str();
  const std::string line = out.str();
  EXPECT_EQ(line.rfind("member 1:100/1 ", 0), 0u);
  EXPECT_EQ(line.substr(line.size() - 16), " Moor Board One\n");
  struct stat info {};
  ASSERT_EQ(::stat("game/league.key", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string key = ReadBytes("game/league.key");
  // Asked again, the same key pair: a second call never makes another.
  std::ostringstream again;
  ASSERT_EQ(KeyCommand(game, "1:100/1", "Moor Board One", again, err), 0);
  EXPECT_EQ(again.str(), line);
  EXPECT_EQ(ReadBytes("game/league.key"), key);
  // The line never holds the secret half.
  EXPECT_EQ(line.find(key.substr(0, 40)), std::string::npos);
  EXPECT_EQ(KeyCommand(game, "1:100", "Moor Board One", out, err), 1);
}

TEST_F(CommandsTest, JoinChecksTheBoardsPlaceInTheLeague) {
  ASSERT_EQ(KeyCommand(game, "1:100/1", "Moor Board One", out, err), 0);
  const std::string league = SignedLeague(out.str());
  struct {
    std::string address;
    std::string outbound;
    const char* fault;
  } const cases[] = {
      {"1:100/3", Mail(), "qleague: 1:100/3 is not a member of \"Moor League\"\n"},
      {"1:100/2", Mail(), "qleague: the league lists another key for 1:100/2 than league.key\n"},
      {"1:100/1", "mail", "qleague: \"mail\" is not the absolute path of a folder\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream refused;
    EXPECT_EQ(JoinCommand(game, league, c.address, c.outbound, Mail(), out, refused), 1);
    EXPECT_EQ(refused.str(), c.fault);
    EXPECT_FALSE(std::filesystem::exists("game/league.cfg"));
  }
  std::ostringstream joined;
  ASSERT_EQ(JoinCommand(game, league, "1:100/1", Mail(), Mail(), joined, err), 0) << err.str();
  EXPECT_EQ(
      joined.str().rfind("joined as 1:100/1 Moor Board One: league \"Moor League\" revision 1", 0),
      0u);
  EXPECT_EQ(ReadBytes("game/league.fil"), ReadBytes(league));
  EXPECT_TRUE(std::filesystem::is_directory("game/league/held"));

  // A file not signed by the keeper is refused; one with another board's key as keeper too.
  std::string tampered = ReadBytes(league);
  tampered.replace(tampered.find("Fen Board Two"), 13, "Fen Board Six");
  WriteBytes("tampered.qlf", tampered);
  std::ostringstream refused;
  EXPECT_EQ(InstallCommand(game, "tampered.qlf", FakeClock(ClockReading{2026, 12, 14, 10, 0, 0}),
                           out, refused),
            1);
  EXPECT_EQ(
      refused.str(),
      "qleague: tampered.qlf is not a sound league file: the signature is not the keeper's\n");
}

}  // namespace
}  // namespace quill::league
