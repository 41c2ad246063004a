#include "league/standings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "league_fixture.h"

namespace quill::league {
namespace {

using testing::League;

std::vector<ScorePacket> SomePackets(const League& league) {
  return {
      league.Packet(0, "2026-12-13", 1, {{"100", 2, 0, "Amateur", "Old Total"}}),
      league.Packet(
          0, "2026-12-14", 2,
          {{"150", 3, 0, "Amateur", "Sam Spade"}, {"40", 1, 2, "Beginner", "Jane Marple"}}),
      league.Packet(1, "2026-12-14", 1, {{"150", 4, 1, "Amateur", "Hercule"}}),
      // The same day's later revision counts, the earlier not.
      league.Packet(1, "2026-12-14", 2, {{"150", 4, 0, "Amateur", "Hercule"}}),
      league.Packet(1, "2026-12-12", 9, {{"999", 9, 9, "Professional", "Long Ago"}}),
  };
}

TEST(Standings, SamePacketsInAnyOrderGiveTheSameBytes) {
  const League league;
  std::vector<ScorePacket> packets = SomePackets(league);
  const Standings first = ComputeStandings(league.file, packets);
  const std::string page = StandingsPage(league.file, first);
  const std::string json = StandingsJson(league.file, first);
  std::sort(packets.begin(), packets.end(), [](const ScorePacket& a, const ScorePacket& b) {
    return PacketFileName(a) < PacketFileName(b);
  });
  do {
    const Standings again = ComputeStandings(league.file, packets);
    EXPECT_EQ(StandingsPage(league.file, again), page);
    EXPECT_EQ(StandingsJson(league.file, again), json);
  } while (std::next_permutation(packets.begin(), packets.end(),
                                 [](const ScorePacket& a, const ScorePacket& b) {
                                   return PacketFileName(a) < PacketFileName(b);
                                 }));
}

TEST(Standings, EachBoardsLatestPacketCountsAndTiesAreSettled) {
  const League league;
  const Standings standings = ComputeStandings(league.file, SomePackets(league));
  EXPECT_EQ(standings.asOf, "2026-12-14");
  ASSERT_EQ(standings.rows.size(), 3u);
  // 150 points each: more cases solved comes first.
  EXPECT_EQ(standings.rows[0].detective.name, "Hercule");
  EXPECT_EQ(standings.rows[0].detective.murdered, 0);
  EXPECT_EQ(standings.rows[1].detective.name, "Sam Spade");
  EXPECT_EQ(standings.rows[2].detective.name, "Jane Marple");
  ASSERT_EQ(standings.silent.size(), 1u);
  EXPECT_EQ(standings.silent[0]->boardName, "Tor Board Three");

  const std::string page = StandingsPage(league.file, standings);
  EXPECT_NE(page.find("League Standings of Moor League"), std::string::npos);
  EXPECT_NE(
      page.find(
          "   1 Hercule              Fen Board Two   Amateur         150.0      4        0\r\n"),
      std::string::npos)
      << page;
  EXPECT_NE(page.find("  1:100/3 Tor Board Three: no scores yet\r\n"), std::string::npos) << page;
  for (size_t start = 0, end; (end = page.find("\r\n", start)) != std::string::npos;
       start = end + 2)
    EXPECT_LT(end - start, 80u) << page.substr(start, end - start);
  EXPECT_NE(StandingsJson(league.file, standings)
                .find("{\"place\": 1, \"detective\": \"Hercule\", \"board\": \"Fen Board Two\", "
                      "\"address\": \"1:100/2\", \"rank\": \"Amateur\", \"points\": 150, "
                      "\"solved\": 4, \"murdered\": 0}"),
            std::string::npos);
}

TEST(Standings, BoardPlayingOtherGameFilesIsNamedNotRanked) {
  const League league;
  std::vector<ScorePacket> packets = {
      league.Packet(0, "2026-12-14", 1, {{"10", 1, 0, "Beginner", "A"}}),
      league.Packet(1, "2026-12-14", 1, {{"20", 1, 0, "Beginner", "B"}}),
      league.Packet(2, "2026-12-14", 1, {{"30", 1, 0, "Beginner", "C"}}),
  };
  packets[2].filesDigest = std::string(64, 'b');
  const Standings standings = ComputeStandings(league.file, packets);
  ASSERT_EQ(standings.rows.size(), 2u);
  ASSERT_EQ(standings.otherFiles.size(), 1u);
  EXPECT_EQ(standings.otherFiles[0]->boardName, "Tor Board Three");
  const std::string page = StandingsPage(league.file, standings);
  EXPECT_NE(page.find("  1:100/3 Tor Board Three: day 2026-12-14, 1 detective\r\n"
                      "      plays other game files than the league: not ranked\r\n"),
            std::string::npos)
      << page;
  EXPECT_NE(StandingsJson(league.file, standings).find("\"ranked\": false"), std::string::npos);
}

TEST(Standings, MembersNotHeardFromForTwoDaysAreQuietSinceTheirLastDay) {
  const League league;
  // Board 2 last wrote on the 12th, board 1 on the 14th, board 3 never.
  const Standings standings = ComputeStandings(league.file, SomePackets(league));
  EXPECT_EQ(QuietSince(standings, league.file.members[0]), "");
  EXPECT_EQ(QuietSince(standings, league.file.members[2]), "");
  const Standings quiet = ComputeStandings(
      league.file, {league.Packet(0, "2026-12-14", 2), league.Packet(1, "2026-12-12", 9),
                    league.Packet(2, "2026-12-13", 1)});
  EXPECT_EQ(QuietSince(quiet, league.file.members[1]), "2026-12-12");
  EXPECT_EQ(QuietSince(quiet, league.file.members[2]), "");  // one day behind is not quiet
  const std::string page = StandingsPage(league.file, quiet);
  EXPECT_NE(page.find("1:100/2 Fen Board Two: day 2026-12-12, 0 detectives\r\n      quiet since "
                      "2026-12-12\r\n"),
            std::string::npos)
      << page;
  EXPECT_NE(StandingsJson(league.file, quiet).find("\"quietSince\": \"2026-12-12\""),
            std::string::npos);
}

}  // namespace
}  // namespace quill::league
