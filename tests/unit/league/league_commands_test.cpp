#include "league/league_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "fakes/fake_clock.h"
#include "league/packet_store.h"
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

namespace quill::league {
namespace {

using testing::BoardDirectory;
using testing::League;

const FakeClock kNoon(ClockReading{2026, 12, 14, 12, 0, 0});

// Before the keeper's file asks for packets of version 2, publish names the members whose latest
// packet here is still of version 1; status names them while the league asks for version 2.
TEST(PacketVersions, PublishAndStatusNameTheMembersStillWritingVersionOne) {
  const std::string behindHead =
      "members still writing packets of a version below 2 (a board whose program reads no packet "
      "of that version takes none of them, and its standings stand still until it is updated):\n";
  const struct {
    const char* name;
    int heldPackets;             // the packet version the held league file asks for
    int versionOf2, versionOf3;  // the versions of members 2's and 3's latest packets
    std::string named;           // what publish and status say of them
  } cases[] = {
      {"the move from version 1: every member is named", 1, 1, 1,
       behindHead + "  1:100/2 Fen Board Two: version 1 (day 2026-12-14)\n"
                    "  1:100/3 Tor Board Three: version 1 (day 2026-12-14)\n"},
      {"after the move: the member left behind", 2, 2, 1,
       behindHead + "  1:100/3 Tor Board Three: version 1 (day 2026-12-14)\n"},
      {"every member on version 2", 2, 2, 2, ""},
  };
  for (const auto& c : cases) {
    League league;
    league.file.version = 2;
    league.file.packetVersion = c.heldPackets;
    league.text = AppendSignature(LeagueFileBody(league.file), league.keys[0].secretKey);
    BoardDirectory keeper(league, 0);
    for (const int index : {1, 2}) {
      ScorePacket packet = league.Packet(index, "2026-12-14", 1);
      packet.version = index == 1 ? c.versionOf2 : c.versionOf3;
      ASSERT_EQ(HoldPacket(keeper.board, packet,
                           SignedPacket(packet, league.keys[static_cast<size_t>(index)].secretKey)),
                0);
    }
    League next = league;
    next.file.revision = 2;
    next.file.packetVersion = 2;
    testing::WriteBytes(keeper.Game("league2.qlf"),
                        AppendSignature(LeagueFileBody(next.file), league.keys[0].secretKey));
    std::ostringstream out, err;
    ASSERT_EQ(PublishCommand(keeper.board.directory, keeper.Game("league2.qlf"), kNoon, out, err),
              0)
        << c.name << err.str();
    EXPECT_EQ(out.str().substr(0, c.named.size()), c.named) << c.name;
    EXPECT_EQ(out.str().find("members still writing"), c.named.empty() ? std::string::npos : 0u)
        << c.name;
    EXPECT_EQ(out.str().compare(c.named.size(), 10, "published "), 0) << c.name << out.str();
    std::ostringstream status;
    ASSERT_EQ(StatusCommand(keeper.board.directory, kNoon, status, err), 0) << c.name;
    EXPECT_EQ(status.str().find(c.named) != std::string::npos, true) << c.name << status.str();
    EXPECT_EQ(status.str().find("members still writing") != std::string::npos, !c.named.empty())
        << c.name;
  }
}

// A packet or league file of a version above this program's is refused as "a newer ... version",
// and status tells the board's sysop, so the next move is seen on the board itself.
TEST(PacketVersions, ANewerVersionIsToldInTheLogAndByStatus) {
  const struct {
    const char* file;
    std::string bytes;
    const char* told;
  } cases[] = {
      {"qm-1-100-2-0-20261214-3.qsp", "QUILLMOOR SCORES 3\r\nleague Moor League\r\n",
       "refused qm-1-100-2-0-20261214-3.qsp: not a score packet: a newer packet version (3) than "
       "this program reads (up to 2)\n"},
      {"qm-league-7.qlf", "QUILLMOOR LEAGUE 4\r\nname Moor League\r\n",
       "refused qm-league-7.qlf: not a league file: a newer league file version (4) than this "
       "program reads (up to 2)\n"},
  };
  for (const auto& c : cases) {
    const League league;
    BoardDirectory here(league, 0);
    testing::WriteBytes(here.Inbound(c.file), c.bytes);
    std::ostringstream out, err;
    ASSERT_EQ(TakeCommand(here.board.directory, kNoon, out, err), 0) << err.str();
    EXPECT_NE(testing::ReadBytes(here.Game("league.log")).find(c.told), std::string::npos)
        << testing::ReadBytes(here.Game("league.log"));
    std::ostringstream status;
    ASSERT_EQ(StatusCommand(here.board.directory, kNoon, status, err), 0);
    const std::string version = c.bytes.substr(c.bytes.find(' ', 10) + 1, 1);
    EXPECT_NE(
        status.str().find(std::string("a newer ") + (c.file[3] == 'l' ? "league file" : "packet") +
                          " version (" + version + ") arrived on 2026-12-14: " + c.file +
                          "; this board refuses such files until its programs are updated\n"),
        std::string::npos)
        << status.str();
  }
}

}  // namespace
}  // namespace quill::league
