#include "league/route_change.h"

#include <gtest/gtest.h>

#include "fakes/fake_clock.h"
#include "league/busy_flag.h"
#include "league/inbound_taking.h"
#include "league/packet_sending.h"
#include "league_fixture.h"
#include "platform/directories.h"
#include "platform/files.h"

namespace quill::league {
namespace {

using testing::BoardDirectory;
using testing::FilesIn;
using testing::League;
using testing::ReadBytes;
using testing::WriteBytes;

const FakeClock kClock(ClockReading{2026, 12, 14, 10, 0, 0});
constexpr char kDay[] = "2026-12-14";

// Four boards: 1:100/1 the league hub over the zone hubs 1:100/2 and 1:100/3, and 1:100/4 under
// 1:100/3 (the board of these tests). Revision 2: the league hub is lost, 1:100/2 takes its place
// at the top, 1:100/3 and the lost board move under it.
struct RouteChange {
  League league;
  LeagueFile held, next;
  std::string nextText;

  RouteChange() {
    league.file.members.push_back(
        Member{{1, 100, 4, 0}, league.keys[2].publicKey, "Tor Board Four", std::nullopt});
    league.file.version = league.file.packetVersion = 2;
    league.file.members[1].uplink = league.file.members[2].uplink = FtnAddress{1, 100, 1, 0};
    league.file.members[3].uplink = FtnAddress{1, 100, 3, 0};
    league.text = AppendSignature(LeagueFileBody(league.file), league.keys[0].secretKey);
    held = league.file;
    next = held;
    next.revision = 2;
    next.members[0].uplink = next.members[2].uplink = FtnAddress{1, 100, 2, 0};
    next.members[1].uplink.reset();
    nextText = AppendSignature(LeagueFileBody(next), league.keys[0].secretKey);
  }
};

std::string Outgoing(const BoardDirectory& here, const std::string& tag) {
  return here.Game("league/outgoing/" + tag);
}

// What waited for the lost league hub: this board's packet, one it passed up from the board it
// serves, a conflicting copy of the hub's own on its way back, an old league file. The new file
// arrives: the two packets go to the new uplink (the one the new routes add for them), the
// others nowhere; then the old queue and its lines in the flow file go, the mailer's other lines
// stay.
TEST(RouteChange, WhatWaitedForAFormerNeighbourGoesTheNewWayAndItsQueueIsRemoved) {
  const RouteChange change;
  BoardDirectory here(change.league, 2);
  const std::vector<std::string> waiting = {
      "qm-1-100-3-0-20261214-2.qsp", "qm-1-100-4-0-20261214-1.qsp",
      "qm-1-100-1-0-20261214-1-0badcafe.qsp", "qm-league-1.qlf"};
  for (const std::string& name : waiting)
    ASSERT_EQ(CopyTo(here.board, {{1, 100, 1, 0}}, name, name + " bytes"), 0);
  ASSERT_EQ(CopyTo(here.board, {{1, 100, 4, 0}}, waiting[0], waiting[0] + " bytes"), 0);
  ASSERT_EQ(AttachOutgoing(here.board, kClock), 2);
  AppendToFile(here.Outbound("00640001.flo"), "^/var/spool/ftn/tosser/00640001.mo0\n");
  WriteBytes(here.Inbound("qm-league-2.qlf"), change.nextText);

  const TakenCount count = TakeInbound(here.board, kDay, kClock);
  EXPECT_EQ(count.leagueFiles, 1);
  EXPECT_EQ(FilesIn(Outgoing(here, "1-100-2-0")),
            (std::vector<std::string>{"qm-1-100-3-0-20261214-2.qsp", "qm-1-100-4-0-20261214-1.qsp",
                                      "qm-league-2.qlf"}));
  EXPECT_EQ(ReadBytes(Outgoing(here, "1-100-2-0") + "/qm-1-100-4-0-20261214-1.qsp"),
            "qm-1-100-4-0-20261214-1.qsp bytes");
  EXPECT_EQ(FilesIn(Outgoing(here, "1-100-4-0")),
            (std::vector<std::string>{"qm-1-100-3-0-20261214-2.qsp", "qm-league-2.qlf"}));

  EXPECT_EQ(ClearFormerNeighbours(here.board, kClock), 1);
  EXPECT_TRUE(FilesIn(Outgoing(here, "1-100-1-0")).empty());
  EXPECT_EQ(ReadBytes(here.Outbound("00640001.flo")), "^/var/spool/ftn/tosser/00640001.mo0\n");
  EXPECT_NE(ReadBytes(here.Outbound("00640004.flo")).find("qm-1-100-3-0-20261214-2.qsp"),
            std::string::npos);
  const std::string log = ReadBytes(here.Game("league.log"));
  EXPECT_NE(log.find("passed on 2 packets waiting for 1:100/1, no longer a neighbour, along the "
                     "new routes\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("removed 4 files waiting for 1:100/1, no longer a neighbour, and their lines "
                     "in its flow file\n"),
            std::string::npos)
      << log;
  // Nothing left to clear, nothing passed on twice.
  EXPECT_EQ(ClearFormerNeighbours(here.board, kClock), 0);
}

// The former neighbour's flow file, as the clearing finds it, and what it leaves.
TEST(RouteChange, TheFormerNeighboursFlowFileKeepsOnlyOtherLines) {
  const struct {
    const char* name;
    std::string foreign;  // the mailer's or another program's lines in the flow file
    bool flowFile;
    bool mailerBusy;
    bool queueRemoved;
    bool flowLeft;
  } cases[] = {
      {"only the league's lines: the flow file goes", "", true, false, true, false},
      {"another program's line stays", "#/var/spool/ftn/tosser/a.pkt\r\n", true, false, true, true},
      {"no flow file", "", false, false, true, false},
      {"the mailer in a session: left for later", "", true, true, false, true},
  };
  for (const auto& c : cases) {
    RouteChange change;
    change.league.file = change.next;
    change.league.text = change.nextText;
    BoardDirectory here(change.league, 2);
    // A packet waiting for the lost hub, and the new league file telling a board on the way.
    ASSERT_EQ(CopyTo(here.board, {{1, 100, 1, 0}}, "qm-1-100-3-0-20261214-2.qsp", "p"), 0);
    ASSERT_EQ(CopyTo(here.board, {{1, 100, 1, 0}}, "qm-league-2.qlf", "l"), 0);
    const std::string folder = AbsolutePath(Outgoing(here, "1-100-1-0"));
    const std::string ours = "^" + folder + "/qm-1-100-3-0-20261214-2.qsp\r\n";
    if (c.flowFile) WriteBytes(here.Outbound("00640001.flo"), ours + c.foreign);
    if (c.mailerBusy) WriteBytes(here.Outbound("00640001.bsy"), "binkd\n");

    EXPECT_EQ(ClearFormerNeighbours(here.board, kClock), c.queueRemoved ? 1 : 0) << c.name;
    const std::vector<std::string> left =
        c.queueRemoved ? std::vector<std::string>{"qm-league-2.qlf"}
                       : std::vector<std::string>{"qm-1-100-3-0-20261214-2.qsp", "qm-league-2.qlf"};
    EXPECT_EQ(FilesIn(Outgoing(here, "1-100-1-0")), left) << c.name;
    EXPECT_EQ(std::filesystem::exists(here.Outbound("00640001.flo")), c.flowLeft) << c.name;
    if (c.flowLeft) {
      EXPECT_EQ(ReadBytes(here.Outbound("00640001.flo")),
                c.queueRemoved ? c.foreign : ours + c.foreign)
          << c.name;
    }
    EXPECT_EQ(std::filesystem::exists(here.Outbound("00640001.bsy")), c.mailerBusy) << c.name;
  }
}

}  // namespace
}  // namespace quill::league
