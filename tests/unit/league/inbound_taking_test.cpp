#include "league/inbound_taking.h"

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
constexpr char kDay[] = "2026-12-14";

std::string LogOf(const BoardDirectory& board) {
  return ReadBytes(board.Game("league.log"));
}

TEST(InboundTaking, TakesPacketsAndRefusesEachBadOneWithOneLogLine) {
  const League league;
  const League otherLeague("Fen League");
  BoardDirectory here(league, 0);
  auto drop = [&](const ScorePacket& packet, const std::string& secretKey) {
    WriteBytes(here.Inbound(PacketFileName(packet)), SignedPacket(packet, secretKey));
  };
  drop(league.Packet(1, kDay, 1, {{"50", 1, 0, "Beginner", "Sam"}}), league.keys[1].secretKey);
  ScorePacket forged = league.Packet(2, kDay, 4);
  drop(forged, league.keys[1].secretKey);  // board 3's packet signed by board 2
  drop(otherLeague.Packet(1, kDay, 5), otherLeague.keys[1].secretKey);
  drop(league.Packet(2, "2026-12-15", 6), league.keys[2].secretKey);  // tomorrow
  ScorePacket stranger = league.Packet(2, kDay, 7);
  stranger.board = {1, 100, 9, 0};
  drop(stranger, league.keys[2].secretKey);
  WriteBytes(here.Inbound("qm-1-100-2-0-20261214-8.qsp"), "QUILLMOOR SCORES 1\r\nleague");

  const TakenCount count = TakeInbound(here.board, kDay, kClock);
  EXPECT_EQ(count.taken, 1);
  EXPECT_EQ(count.refused, 5);
  EXPECT_TRUE(FilesIn(here.Inbound()).empty());
  EXPECT_EQ(FilesIn(here.Game("league/held")),
            std::vector<std::string>{"qm-1-100-2-0-20261214-1.qsp"});
  EXPECT_EQ(FilesIn(here.Game("league/refused")).size(), 5u);
  EXPECT_EQ(
      LogOf(here),
      "2026-12-14 10:00:00 took qm-1-100-2-0-20261214-1.qsp (1:100/2 day 2026-12-14 revision 1, 1 "
      "detective)\n"
      "2026-12-14 10:00:00 refused qm-1-100-2-0-20261214-5.qsp: from another league (\"Fen "
      "League\")\n"
      "2026-12-14 10:00:00 refused qm-1-100-2-0-20261214-8.qsp: not a score packet: the last line "
      "has no line end\n"
      "2026-12-14 10:00:00 refused qm-1-100-3-0-20261214-4.qsp: the signature is not 1:100/3's\n"
      "2026-12-14 10:00:00 refused qm-1-100-3-0-20261215-6.qsp: day 2026-12-15 is after the league "
      "day 2026-12-14\n"
      "2026-12-14 10:00:00 refused qm-1-100-9-0-20261214-7.qsp: from an unknown board 1:100/9\n");
}

TEST(InboundTaking, LeavesTheMailersFilesAndBusyBoardsAlone) {
  const League league;
  BoardDirectory here(league, 0);
  const ScorePacket packet = league.Packet(1, kDay, 1);
  const std::string name = PacketFileName(packet);
  // binkd's partial files, another program's mail, and a packet whose sender is in a session.
  for (const char* other :
       {"a1b2c3d4.hr", "a1b2c3d4.dt", "00640002.pkt", "qm-1-100-2-0-20261214-1.qsp.tmp"})
    WriteBytes(here.Inbound(other), "partial");
  WriteBytes(here.Inbound(name), SignedPacket(packet, league.keys[1].secretKey));
  WriteBytes(here.Outbound("00640002.bsy"), "binkd");
  TakeInbound(here.board, kDay, kClock);
  EXPECT_EQ(FilesIn(here.Inbound()).size(), 5u);

  std::filesystem::remove(here.Outbound("00640002.bsy"));
  TakeInbound(here.board, kDay, kClock);
  EXPECT_EQ(FilesIn(here.Inbound()),
            (std::vector<std::string>{"00640002.pkt", "a1b2c3d4.dt", "a1b2c3d4.hr",
                                      "qm-1-100-2-0-20261214-1.qsp.tmp"}));
}

TEST(InboundTaking, ReplayedAndLatePacketsAreKeptButSuperseded) {
  const League league;
  BoardDirectory here(league, 0);
  const ScorePacket older = league.Packet(1, "2026-12-13", 1);
  const ScorePacket newer = league.Packet(1, kDay, 2);
  const std::string olderBytes = SignedPacket(older, league.keys[1].secretKey);
  WriteBytes(here.Inbound(PacketFileName(newer)), SignedPacket(newer, league.keys[1].secretKey));
  TakeInbound(here.board, kDay, kClock);
  // Arrives late, after the newer one: held, not counted.
  WriteBytes(here.Inbound(PacketFileName(older)), olderBytes);
  TakeInbound(here.board, kDay, kClock);
  // Replayed: the very same bytes again.
  WriteBytes(here.Inbound(PacketFileName(older)), olderBytes);
  // A crash after holding and before the inbound file was removed leaves this state too.
  TakeInbound(here.board, kDay, kClock);
  EXPECT_TRUE(FilesIn(here.Inbound()).empty());
  EXPECT_EQ(FilesIn(here.Game("league/held")).size(), 2u);
  EXPECT_EQ(LatestPackets(HeldPackets(here.board)).at(newer.board), newer);
  const std::string log = LogOf(here);
  EXPECT_NE(log.find("took qm-1-100-2-0-20261213-1.qsp (1:100/2 day 2026-12-13 revision 1, 0 "
                     "detectives; superseded by day 2026-12-14 revision 2)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("already held qm-1-100-2-0-20261213-1.qsp"), std::string::npos) << log;

  // The same board, day and revision with other contents is refused.
  ScorePacket changed = older;
  changed.detectives.push_back({"999", 9, 0, "Professional", "Cheat"});
  WriteBytes(here.Inbound(PacketFileName(changed)),
             SignedPacket(changed, league.keys[1].secretKey));
  EXPECT_EQ(TakeInbound(here.board, kDay, kClock).refused, 1);
}

TEST(InboundTaking, InstallsANewerLeagueFileFromTheKeeperOnly) {
  const League league;
  BoardDirectory here(league, 1);
  LeagueFile next = league.file;
  next.revision = 2;
  next.members.push_back(Member{{1, 100, 4, 0}, MakeKeyPair().publicKey, "New Board Four"});
  WriteBytes(here.Inbound("qm-league-2.qlf"),
             AppendSignature(LeagueFileBody(next), league.keys[0].secretKey));
  LeagueFile usurped = next;
  usurped.revision = 3;
  usurped.keeperKey = league.keys[1].publicKey;
  WriteBytes(here.Inbound("qm-league-3.qlf"),
             AppendSignature(LeagueFileBody(usurped), league.keys[1].secretKey));

  const TakenCount count = TakeInbound(here.board, kDay, kClock);
  EXPECT_EQ(count.leagueFiles, 1);
  EXPECT_EQ(count.refused, 1);
  EXPECT_EQ(here.board.league.revision, 2);
  EXPECT_EQ(ReadBytes(here.Game("league.fil")), here.board.leagueText);
  EXPECT_NE(
      LogOf(here).find("refused qm-league-3.qlf: not signed by the keeper of the held league file"),
      std::string::npos);
}

}  // namespace
}  // namespace quill::league
