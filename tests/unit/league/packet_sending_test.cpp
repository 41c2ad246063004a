#include "league/packet_sending.h"

#include <gtest/gtest.h>

#include "fakes/fake_clock.h"
#include "league/packet_store.h"
#include "league_fixture.h"

namespace quill::league {
namespace {

using testing::BoardDirectory;
using testing::FilesIn;
using testing::League;
using testing::ReadBytes;
using testing::WriteBytes;

const FakeClock kClock(ClockReading{2026, 12, 14, 10, 0, 0});

// One register record: owner, detective, last played, points, month cases, solved, murdered.
std::string Record(const std::string& owner, const std::string& name, const std::string& points,
                   const std::string& solved, const std::string& murdered) {
  auto field = [](std::string text, size_t width, bool right) {
    return right ? std::string(width - text.size(), ' ') + text
                 : text + std::string(width - text.size(), ' ');
  };
  std::string record = field(owner, 20, false) + field(name, 20, false) + "12-13-2026" +
                       field(points, 8, true) + field("1", 4, true) + field(solved, 4, true) +
                       field(murdered, 4, true);
  record.resize(101, ' ');
  return record;
}

TEST(PacketSending, PacketHoldsTheRegistersDetectivesButNotTheirOwners) {
  const League league;
  BoardDirectory here(league, 0);
  WriteBytes(here.Game("user.qlr"), Record("John Smith", "Sam Spade", "129.4", "3", "1") +
                                        Record("None", "", "0", "0", "0") +
                                        Record("Mary Jones", "Jane Marple", "-25", "0", "1") +
                                        Record("Ann Lee", "Nell", " .5", "1", "0"));
  std::vector<DetectiveScore> scores;
  ASSERT_EQ(ReadBoardScores(here.board.directory, scores), 0);
  EXPECT_EQ(scores, (std::vector<DetectiveScore>{{"129.4", 3, 1, "Amateur", "Sam Spade"},
                                                 {"-25", 0, 1, "Beginner", "Jane Marple"},
                                                 {"0.5", 1, 0, "Beginner", "Nell"}}));

  std::string fault;
  ASSERT_EQ(SendScores(here.board, "2026-12-14", kClock, fault), 0) << fault;
  const std::string name = "qm-1-100-1-0-20261214-1.qsp";
  const std::string held = ReadBytes(here.Game("league/held/" + name));
  EXPECT_EQ(held.find("John Smith"), std::string::npos);
  EXPECT_EQ(HeldPackets(here.board).size(), 1u);
  // One copy per other member, each its own file for the mailer to delete once sent.
  for (const char* member : {"1-100-2-0", "1-100-3-0"})
    EXPECT_EQ(ReadBytes(here.Game(std::string("league/outgoing/") + member + "/" + name)), held);
  EXPECT_TRUE(FilesIn(here.Game("league/outgoing/1-100-1-0")).empty());
  // The copies are one file with a name in each member's folder, apart from the held packet;
  // the mailer deleting one once sent leaves the other whole.
  const std::string copy = here.Game("league/outgoing/1-100-3-0/" + name);
  EXPECT_EQ(std::filesystem::hard_link_count(copy), 2u);
  EXPECT_EQ(std::filesystem::hard_link_count(here.Game("league/held/" + name)), 1u);
  std::filesystem::remove(here.Game("league/outgoing/1-100-2-0/" + name));
  EXPECT_EQ(ReadBytes(copy), held);

  // The next packet, even on the same day, has the next revision.
  ASSERT_EQ(SendScores(here.board, "2026-12-14", kClock, fault), 0) << fault;
  EXPECT_EQ(FilesIn(here.Game("league/held")),
            (std::vector<std::string>{name, "qm-1-100-1-0-20261214-2.qsp"}));
}

// A board whose key is not the one the league lists (a new key after a lost disk), or that the
// league no longer lists, says so at once and writes nothing every board would refuse.
TEST(PacketSending, ABoardWithAnotherKeyOrNoPlaceInTheLeagueSendsNothing) {
  const League league;
  BoardDirectory here(league, 1);
  std::string fault;
  here.board.secretKey = MakeKeyPair().secretKey;
  EXPECT_NE(SendScores(here.board, "2026-12-14", kClock, fault), 0);
  EXPECT_EQ(fault.rfind("league.key is not the key the league file lists for 1:100/2", 0), 0u)
      << fault;
  here.board.settings.address = {1, 100, 9, 0};
  EXPECT_NE(SendScores(here.board, "2026-12-14", kClock, fault), 0);
  EXPECT_EQ(fault,
            "1:100/9 is not a member of \"Moor League\" (revision 1): this board sends no "
            "packets");
  EXPECT_TRUE(FilesIn(here.Game("league/held")).empty());
  EXPECT_FALSE(std::filesystem::exists(here.Game("league/outgoing")));
}

// After a visit a packet is due only when the scores changed since the day's latest packet and
// the last one is half an hour old; a new league day always wants one.
TEST(PacketSending, APacketIsDueAfterAVisitThatChangedTheScoresAtMostEveryHalfHour) {
  const League league;
  BoardDirectory here(league, 0);
  WriteBytes(here.Game("user.qlr"), Record("John Smith", "Sam Spade", "10", "1", "0"));
  constexpr long kHalfHour = 30 * 60;
  EXPECT_EQ(PacketNotDue(here.board, "2026-12-14", kClock, kHalfHour), "");
  std::string fault;
  ASSERT_EQ(SendScores(here.board, "2026-12-14", kClock, fault), 0) << fault;
  EXPECT_EQ(PacketNotDue(here.board, "2026-12-14", kClock, kHalfHour),
            "the scores are those of the latest packet");
  // The day's packet written before anyone played sets no half hour; one after a visit does.
  WriteBytes(here.Game("user.qlr"), Record("John Smith", "Sam Spade", "20", "1", "0"));
  EXPECT_EQ(PacketNotDue(here.board, "2026-12-14", kClock, kHalfHour), "");
  ASSERT_EQ(SendScores(here.board, "2026-12-14", kClock, fault), 0) << fault;
  NoteVisitPacket(here.board, kClock);
  EXPECT_EQ(PacketNotDue(here.board, "2026-12-15", FakeClock({2026, 12, 15, 0, 5, 0}), kHalfHour),
            "");
  WriteBytes(here.Game("user.qlr"), Record("John Smith", "Sam Spade", "35", "2", "0"));
  EXPECT_EQ(
      PacketNotDue(here.board, "2026-12-14", FakeClock({2026, 12, 14, 10, 29, 59}), kHalfHour),
      "the last packet after a visit was written at 2026-12-14T10:00:00, less than 30 "
      "minutes ago");
  EXPECT_EQ(PacketNotDue(here.board, "2026-12-14", FakeClock({2026, 12, 14, 10, 30, 0}), kHalfHour),
            "");
}

TEST(PacketSending, FlowFilesListEachCopyOnceWithTheDeleteMarkAndWaitForBusyMembers) {
  const League league;
  BoardDirectory here(league, 0);
  std::string fault;
  ASSERT_EQ(SendScores(here.board, "2026-12-14", kClock, fault), 0) << fault;
  WriteBytes(here.Outbound("00640003.bsy"), "the mailer");
  WriteBytes(here.Outbound("00640002.flo"), "#/var/spool/other.pkt");
  EXPECT_EQ(AttachOutgoing(here.board, kClock), 1);
  EXPECT_EQ(AttachOutgoing(here.board, kClock), 0);  // nothing new to list
  const std::string copy =
      std::filesystem::canonical(here.Game("league/outgoing/1-100-2-0")).string() +
      "/qm-1-100-1-0-20261214-1.qsp";
  EXPECT_EQ(ReadBytes(here.Outbound("00640002.flo")), "#/var/spool/other.pkt\n^" + copy + "\n");
  EXPECT_FALSE(std::filesystem::exists(here.Outbound("00640002.bsy")));
  EXPECT_FALSE(std::filesystem::exists(here.Outbound("00640003.flo")));
  EXPECT_NE(ReadBytes(here.Game("league.log")).find("1:100/3 is busy; its packets wait"),
            std::string::npos);

  std::filesystem::remove(here.Outbound("00640003.bsy"));
  EXPECT_EQ(AttachOutgoing(here.board, kClock), 1);
  EXPECT_NE(ReadBytes(here.Outbound("00640003.flo")).find("^/"), std::string::npos);
}

}  // namespace
}  // namespace quill::league
