#include "league/league_board.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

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

}  // namespace
}  // namespace quill::league
