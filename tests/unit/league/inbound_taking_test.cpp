#include "league/inbound_taking.h"

#include <gtest/gtest.h>

#include "fakes/fake_clock.h"
#include "league/packet_sending.h"
#include "league/packet_store.h"
#include "league/standings.h"
#include "league_fixture.h"
#include "platform/sha256.h"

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
  drop(league.Packet(2, "2026-12-15", 6), league.keys[2].secretKey);  // tomorrow: waits
  drop(league.Packet(2, "2026-12-16", 9), league.keys[2].secretKey);  // two days ahead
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
  EXPECT_EQ(FilesIn(here.Game("league/early")),
            std::vector<std::string>{"qm-1-100-3-0-20261215-6.qsp"});
  EXPECT_EQ(
      LogOf(here),
      "2026-12-14 10:00:00 refused qm-1-100-2-0-20261214-8.qsp: not a score packet: the last line "
      "has no line end\n"
      "2026-12-14 10:00:00 took qm-1-100-2-0-20261214-1.qsp (1:100/2 day 2026-12-14 revision 1, 1 "
      "detective)\n"
      "2026-12-14 10:00:00 refused qm-1-100-2-0-20261214-5.qsp: from another league (\"Fen "
      "League\")\n"
      "2026-12-14 10:00:00 refused qm-1-100-3-0-20261214-4.qsp: the signature is not 1:100/3's\n"
      "2026-12-14 10:00:00 early qm-1-100-3-0-20261215-6.qsp (1:100/3 day 2026-12-15 revision 6): "
      "waits for its day\n"
      "2026-12-14 10:00:00 refused qm-1-100-3-0-20261216-9.qsp: day 2026-12-16 is more than a day "
      "after the league day 2026-12-14\n"
      "2026-12-14 10:00:00 refused qm-1-100-9-0-20261214-7.qsp: from an unknown board 1:100/9\n");

  // Still early on the same day; taken (and passed on) when its day comes.
  EXPECT_EQ(TakeInbound(here.board, kDay, kClock).taken, 0);
  const FakeClock tomorrow(ClockReading{2026, 12, 15, 0, 5, 0});
  EXPECT_EQ(TakeInbound(here.board, "2026-12-15", tomorrow).taken, 1);
  EXPECT_TRUE(FilesIn(here.Game("league/early")).empty());
  EXPECT_EQ(LatestPackets(HeldPackets(here.board)).at({1, 100, 3, 0}).revision, 6);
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

TEST(InboundTaking, OlderAndReplayedPacketsAreNotTakenAndOnlyTheLatestIsKept) {
  League league;
  league.UnderHub();  // board 1 passes board 2's packets on to board 3
  BoardDirectory here(league, 0);
  const ScorePacket oldest = league.Packet(1, "2026-12-12", 1);
  const ScorePacket older = league.Packet(1, "2026-12-13", 2);
  const ScorePacket newer = league.Packet(1, kDay, 3);
  auto drop = [&](const ScorePacket& packet) {
    WriteBytes(here.Inbound(PacketFileName(packet)),
               SignedPacket(packet, league.keys[1].secretKey));
  };
  // Two arrive together, the newer named first: both taken, oldest first; the store keeps the
  // latest only.
  drop(older);
  drop(oldest);
  EXPECT_EQ(TakeInbound(here.board, kDay, kClock).taken, 2);
  EXPECT_EQ(FilesIn(here.Game("league/held")), std::vector<std::string>{PacketFileName(older)});
  drop(newer);
  TakeInbound(here.board, kDay, kClock);
  // Late (pruned, round a loop) and replayed: never new again, never passed on.
  drop(older);
  WriteBytes(here.Inbound("qm-1-100-2-0-20261214-3.qs0"),  // a mailer's renamed second copy
             SignedPacket(newer, league.keys[1].secretKey));
  EXPECT_EQ(TakeInbound(here.board, kDay, kClock).taken, 0);
  EXPECT_TRUE(FilesIn(here.Inbound()).empty());
  EXPECT_EQ(FilesIn(here.Game("league/held")), std::vector<std::string>{PacketFileName(newer)});
  EXPECT_EQ(LatestPackets(HeldPackets(here.board)).at(newer.board), newer);
  const std::string log = LogOf(here);
  EXPECT_NE(log.find("dropped qm-1-100-2-0-20261213-2.qsp (1:100/2 day 2026-12-13 revision 2): "
                     "older than the held day 2026-12-14 revision 3"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("already held qm-1-100-2-0-20261214-3.qs0"), std::string::npos) << log;

  // The same board, day and revision with other contents (a copy of the board's directory):
  // kept aside and passed on once; the one of the lower digest counts.
  ScorePacket changed = newer;
  changed.detectives.push_back({"999", 9, 0, "Professional", "Cheat"});
  for (int round = 0; round < 2; ++round) {
    drop(changed);
    EXPECT_EQ(TakeInbound(here.board, kDay, kClock).refused, 0);
  }
  EXPECT_EQ(FilesIn(here.Game("league/conflicts")).size(), 1u);
  EXPECT_EQ(
      FilesIn(here.Game("league/outgoing/1-100-3-0")),
      (std::vector<std::string>{
          "qm-1-100-2-0-20261212-1.qsp", "qm-1-100-2-0-20261213-2.qsp",
          "qm-1-100-2-0-20261214-3-" +
              Sha256Hex(SignedPacket(changed, league.keys[1].secretKey)).substr(0, 8) + ".qsp",
          "qm-1-100-2-0-20261214-3.qsp"}));
  // and both back to board 2, which may hold either of the two.
  EXPECT_EQ(FilesIn(here.Game("league/outgoing/1-100-2-0")).size(), 2u);
  const bool changedCounts = Sha256Hex(SignedPacket(changed, league.keys[1].secretKey)) <
                             Sha256Hex(SignedPacket(newer, league.keys[1].secretKey));
  EXPECT_EQ(LatestPackets(HeldPackets(here.board)).at(newer.board),
            changedCounts ? changed : newer);
}

// Two packets of one board, day and revision reach two boards in opposite orders: both count
// the same one (the lower digest), keep the other aside and name the conflict.
TEST(InboundTaking, BoardsPickTheSamePacketOfAConflictWhateverTheOrder) {
  const League league;
  BoardDirectory first(league, 0), second(league, 2);
  const ScorePacket live = league.Packet(1, kDay, 1, {{"50", 1, 0, "Beginner", "Sam"}});
  ScorePacket copy = live;
  copy.detectives[0].points = "75";
  const std::string bytes[] = {SignedPacket(live, league.keys[1].secretKey),
                               SignedPacket(copy, league.keys[1].secretKey)};
  const std::string& lower = Sha256Hex(bytes[0]) < Sha256Hex(bytes[1]) ? bytes[0] : bytes[1];
  const std::string name = PacketFileName(live);
  for (BoardDirectory* board : {&first, &second}) {
    const bool reversed = board == &second;
    for (int i = 0; i < 2; ++i) {
      WriteBytes(board->Inbound(name), bytes[reversed ? 1 - i : i]);
      TakeInbound(board->board, kDay, kClock);
    }
    EXPECT_EQ(ReadBytes(board->Game("league/held/" + name)), lower);
    const auto latest = LatestPackets(HeldPackets(board->board));
    EXPECT_EQ(ConflictsOf(board->board, latest).size(), 1u);
    EXPECT_NE(LogOf(*board).find("the one of the lower digest (" + Sha256Hex(lower).substr(0, 8) +
                                 ") counts"),
              std::string::npos)
        << LogOf(*board);
  }
}

TEST(InboundTaking, AHubSendsAgainWhatAPacketShowsLostOnItsWay) {
  League league;
  league.UnderHub();
  BoardDirectory hub(league, 0);
  std::string fault;
  ASSERT_EQ(SendScores(hub.board, kDay, kClock, fault), 0) << fault;  // the hub's own, first
  const ScorePacket two = league.Packet(1, kDay, 4);                  // then board 2's
  WriteBytes(hub.Inbound(PacketFileName(two)), SignedPacket(two, league.keys[1].secretKey));
  TakeInbound(hub.board, kDay, kClock);
  const std::string toThree = hub.Game("league/outgoing/1-100-3-0");
  auto sent = [&] {  // the mailer sends what waits
    for (const auto& folder : {"league/outgoing/1-100-2-0", "league/outgoing/1-100-3-0"})
      for (const auto& name : testing::FilesIn(hub.Game(folder)))
        std::filesystem::remove(hub.Game(std::string(folder) + "/" + name));
  };
  sent();

  auto drop = [&](const ScorePacket& packet) {
    WriteBytes(hub.Inbound(PacketFileName(packet)), SignedPacket(packet, league.keys[2].secretKey));
  };
  // Board 3 wrote a packet before anything arrived: it asks for nothing.
  ScorePacket three = league.Packet(2, kDay, 9);
  three.holdings = {{{1, 100, 2, 0}, "2026-12-13", 3}};
  drop(three);
  EXPECT_EQ(TakeInbound(hub.board, kDay, kClock).resent, 0);
  // Its next one holds board 2's packet but not the hub's, which went its way first: lost.
  three.revision = 10;
  three.holdings = {{{1, 100, 2, 0}, kDay, 4}};
  drop(three);
  EXPECT_EQ(TakeInbound(hub.board, kDay, kClock).resent, 1);
  EXPECT_EQ(testing::FilesIn(toThree), std::vector<std::string>{"qm-1-100-1-0-20261214-1.qsp"});
  sent();
  drop(three);  // the same packet again, round a loop: nothing more
  EXPECT_EQ(TakeInbound(hub.board, kDay, kClock).resent, 0);
  // The next day a packet holding them all asks for nothing.
  three.revision = 11;
  three.day = "2026-12-15";
  three.holdings = {{{1, 100, 1, 0}, kDay, 1}, {{1, 100, 2, 0}, kDay, 4}};
  drop(three);
  const FakeClock tomorrow(ClockReading{2026, 12, 15, 9, 0, 0});
  EXPECT_EQ(TakeInbound(hub.board, "2026-12-15", tomorrow).resent, 0);
  EXPECT_TRUE(testing::FilesIn(toThree).empty());
}

// The keeper takes board 3 out: its hub passes the new file on to board 3, which installs it,
// passes it nowhere, says so on its page and stops sending.
TEST(InboundTaking, ABoardTakenOutLearnsItThroughItsHubAndStopsSending) {
  League league;
  league.UnderHub();
  LeagueFile next = league.file;
  next.revision = 2;
  next.members.pop_back();
  const std::string text = AppendSignature(LeagueFileBody(next), league.keys[0].secretKey);
  BoardDirectory two(league, 1), three(league, 2);
  // Board 2 holds a file where board 3 hangs under it: it is the hub on board 3's way.
  LeagueFile viaTwo = league.file;
  viaTwo.members[2].uplink = viaTwo.members[1].address;
  two.board.league = viaTwo;
  WriteBytes(two.Inbound("qm-league-2.qlf"), text);
  EXPECT_EQ(TakeInbound(two.board, kDay, kClock).leagueFiles, 1);
  EXPECT_EQ(FilesIn(two.Game("league/outgoing/1-100-3-0")),
            std::vector<std::string>{"qm-league-2.qlf"});
  AttachOutgoing(two.board, kClock);
  EXPECT_NE(ReadBytes(two.Outbound("00640003.flo")).find("qm-league-2.qlf"), std::string::npos);

  WriteBytes(three.Inbound("qm-league-2.qlf"), text);
  EXPECT_EQ(TakeInbound(three.board, kDay, kClock).leagueFiles, 1);
  EXPECT_FALSE(std::filesystem::exists(three.Game("league/outgoing")));
  EXPECT_NE(LogOf(three).find("this board is no longer a member and sends no packets"),
            std::string::npos);
  std::string fault;
  EXPECT_NE(SendScores(three.board, kDay, kClock, fault), 0);
  ASSERT_EQ(WriteStandings(three.board), 0);
  EXPECT_LT(ReadBytes(three.Game("league.txt")).find("This board is no longer a member"), 80u);
}

// The keeper's machine is lost: a co-keeper's spare key signs the next file, naming the address
// 1:100/2 on its keeper line, and a board publishes it. The hub installs it and passes it on to
// every board it serves, whatever address the keeper line names.
TEST(InboundTaking, AHubPassesOnAFileACokeeperSigned) {
  League league;
  league.UnderHub();
  const KeyPair spare = MakeKeyPair();
  league.file.cokeepers.push_back(Cokeeper{{1, 100, 2, 0}, spare.publicKey});
  league.text = AppendSignature(LeagueFileBody(league.file), league.keys[0].secretKey);
  BoardDirectory hub(league, 0);
  LeagueFile next = league.file;
  next.revision = 2;
  next.keeperAddress = {1, 100, 2, 0};
  next.keeperKey = spare.publicKey;
  WriteBytes(hub.Inbound("qm-league-2.qlf"),
             AppendSignature(LeagueFileBody(next), spare.secretKey));
  EXPECT_EQ(TakeInbound(hub.board, kDay, kClock).leagueFiles, 1);
  for (const char* member : {"league/outgoing/1-100-2-0", "league/outgoing/1-100-3-0"})
    EXPECT_EQ(FilesIn(hub.Game(member)), std::vector<std::string>{"qm-league-2.qlf"}) << member;
}

TEST(InboundTaking, InstallsANewerLeagueFileFromTheKeeperOnly) {
  const League league;
  BoardDirectory here(league, 1);
  LeagueFile next = league.file;
  next.revision = 2;
  next.members.push_back(
      Member{{1, 100, 4, 0}, MakeKeyPair().publicKey, "New Board Four", std::nullopt});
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
  EXPECT_NE(LogOf(here).find("refused qm-league-3.qlf: not signed by the keeper or a co-keeper of "
                             "the held league file"),
            std::string::npos);
}

}  // namespace
}  // namespace quill::league
