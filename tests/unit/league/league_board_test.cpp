#include "league/league_board.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "fakes/fake_clock.h"
#include "league/maintenance.h"
#include "league_fixture.h"
#include "platform/replay_clock.h"

namespace quill::league {
namespace {

// The seed is part of the league's agreement: every member must draw the same cases from it,
// whatever version of the programs it runs. This pins the formula.
TEST(LeagueBoard, DaySeedIsTheLeaguesAndTheDaysAlone) {
  const unsigned long long seed = LeagueDaySeed("Moor League", "2026-12-20");
  EXPECT_EQ(seed, LeagueDaySeed("Moor League", "2026-12-20"));
  EXPECT_NE(seed, LeagueDaySeed("Moor League", "2026-12-21"));
  EXPECT_NE(seed, LeagueDaySeed("Fen League", "2026-12-20"));
  // The first eight bytes, big-endian, of SHA-256("Quillmoor league\nMoor League\n2026-12-20").
  EXPECT_EQ(seed, 0x5262ed37cfd5142dULL);
}

TEST(LeagueBoard, LeagueDayIsTheUtcDate) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  struct {
    const char* zone;
    ClockReading local;
    const char* day;
  } const cases[] = {
      {"UTC", {2026, 12, 20, 23, 59, 59}, "2026-12-20"},
      {"America/New_York", {2026, 12, 20, 21, 0, 0}, "2026-12-21"},  // 02:00 UTC
      {"Australia/Sydney", {2027, 1, 1, 9, 0, 0}, "2026-12-31"},     // 22:00 UTC
  };
  for (const auto& c : cases) {
    ::setenv("TZ", c.zone, 1);
    ::tzset();
    EXPECT_EQ(LeagueDayOf(c.local), c.day) << c.zone;
  }
  if (old)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST(LeagueBoard, SettingsNeedAnAddressAndBothFolders) {
  std::string fault;
  const auto settings = ReadBoardSettings(
      "# mailer\r\naddress 1:100/2\r\noutbound /ftn/out\r\ninbound /ftn/in\r\n", fault);
  ASSERT_TRUE(settings) << fault;
  EXPECT_EQ(FormatBoardSettings(*settings),
            "address 1:100/2\r\noutbound /ftn/out\r\ninbound /ftn/in\r\n");
  struct {
    const char* text;
    const char* fault;
  } const cases[] = {
      {"address 1:100\noutbound /o\ninbound /i\n",
       "league.cfg: \"1:100\" is not an address zone:net/node[.point]"},
      {"address 1:100/2\noutbound /o\n",
       "league.cfg: address, outbound and inbound are all needed"},
      {"address 1:100/2\noutbound /o\ninbound /i\npassword x\n",
       "league.cfg: unknown line \"password x\""},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ReadBoardSettings(c.text, fault));
    EXPECT_EQ(fault, c.fault);
  }
}

// A directory on the replay clock, or a copy of the board's directory, leaves the league's mail
// alone: the inbound's packets stay for the board, nothing is signed or queued. The board's
// sysop claims the directory after a move or a restore, and the copy is then the one left out.
TEST(LeagueBoard, ReplaysAndCopiesLeaveTheLeaguesMailAlone) {
  const testing::League league;
  testing::BoardDirectory here(league, 1);
  const FakeClock clock(ClockReading{2026, 12, 14, 10, 0, 0});
  const ReplayClock replay(ClockReading{2026, 12, 14, 10, 0, 0});
  EXPECT_EQ(MailRefusal(here.board, clock), "");  // the first use claims the directory
  EXPECT_NE(MailRefusal(here.board, replay).find("no \"replay send\" line"), std::string::npos);
  here.board.settings.replaySend = true;
  EXPECT_EQ(MailRefusal(here.board, replay), "");
  std::string fault;
  const auto settings = ReadBoardSettings(FormatBoardSettings(here.board.settings), fault);
  ASSERT_TRUE(settings) << fault;
  EXPECT_TRUE(settings->replaySend);

  // The claim names another folder: this directory is a copy.
  testing::WriteBytes(here.Game("league/claim"), "1234 /srv/bbs/quillmoor\n");
  const ScorePacket packet = league.Packet(0, "2026-12-14", 1);
  testing::WriteBytes(here.Inbound(PacketFileName(packet)),
                      SignedPacket(packet, league.keys[0].secretKey));
  EXPECT_NE(RunLeagueMaintenance(here.board.directory, "2026-12-14", clock, Send::Packet, fault),
            0);
  EXPECT_NE(fault.find("it sends nothing until its sysop runs \"qleague claim\""),
            std::string::npos)
      << fault;
  EXPECT_EQ(testing::FilesIn(here.Inbound()), std::vector<std::string>{PacketFileName(packet)});
  EXPECT_TRUE(testing::FilesIn(here.Game("league/held")).empty());
  EXPECT_TRUE(testing::FilesIn(here.Outbound()).empty());

  ASSERT_EQ(ClaimDirectory(here.board.directory), 0);
  EXPECT_EQ(RunLeagueMaintenance(here.board.directory, "2026-12-14", clock, Send::Packet, fault), 0)
      << fault;
  EXPECT_EQ(testing::FilesIn(here.Game("league/held")).size(), 2u);
}

}  // namespace
}  // namespace quill::league
