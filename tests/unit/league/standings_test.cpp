/*
 * Checks the league standings chain from score packets to the published page and JSON.
 * ComputeStandings takes the league file and the packets, keeps each member board's latest packet,
 * ranks its detectives and sorts boards into silent, quiet or other-files lists. StandingsPage
 * renders an 80-column page of CRLF lines from that result, and StandingsJson renders the full
 * JSON. The League fixture supplies three member boards, addressed 1:100/1 to 1:100/3, and a
 * Packet builder; most cases below build a fresh League so that edits to its file do not leak
 * between them.
 */
#include "league/standings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "league_fixture.h"

namespace quill::league {
namespace {

using testing::League;

// Board 0's latest day gives Sam Spade and Jane Marple, and "Old Total" on the 13th drops out.
// Board 1's revision 9 on the 12th loses to the 14th, so the day decides before the revision does.
// Board 2 sends nothing and so becomes the silent board.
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

// Output must not depend on the order in which packets arrive. Every ordering must give the same
// page and JSON bytes as the first one.
TEST(Standings, SamePacketsInAnyOrderGiveTheSameBytes) {
  const League league;
  std::vector<ScorePacket> packets = SomePackets(league);
  const Standings first = ComputeStandings(league.file, packets);
  const std::string page = StandingsPage(league.file, first);
  const std::string json = StandingsJson(league.file, first);
  // next_permutation only visits every ordering when it starts from the smallest one under the
  // same comparator, so the sort is needed: 5 packets give 120 orderings.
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

// asOf is the latest day seen. The three ranked rows come from board 0's and board 1's latest
// packets only.
TEST(Standings, EachBoardsLatestPacketCountsAndTiesAreSettled) {
  const League league;
  const Standings standings = ComputeStandings(league.file, SomePackets(league));
  EXPECT_EQ(standings.asOf, "2026-12-14");
  ASSERT_EQ(standings.rows.size(), 3u);
  // 150 points each: more cases solved comes first.
  EXPECT_EQ(standings.rows[0].detective.name, "Hercule");
  // murdered 0 shows Hercule's row came from revision 2 and not from revision 1, which says 1.
  EXPECT_EQ(standings.rows[0].detective.murdered, 0);
  EXPECT_EQ(standings.rows[1].detective.name, "Sam Spade");
  EXPECT_EQ(standings.rows[2].detective.name, "Jane Marple");
  ASSERT_EQ(standings.silent.size(), 1u);
  EXPECT_EQ(standings.silent[0]->boardName, "Tor Board Three");

  const std::string page = StandingsPage(league.file, standings);
  EXPECT_NE(page.find("League Standings of Moor League"), std::string::npos);
  // A row has the place right-aligned in 4 columns, then name, a 16-wide board column, rank,
  // points with one decimal, cases solved and murdered.
  EXPECT_NE(
      page.find(
          "   1 Hercule              Fen Board Two   Amateur         150.0      4        0\r\n"),
      std::string::npos)
      << page;
  EXPECT_NE(page.find("  1:100/3 Tor Board Three: no scores yet\r\n"), std::string::npos) << page;
  // Each "\r\n"-ended line must be under 80 characters. start skips the 2 bytes of the line end to
  // reach the next line.
  for (size_t start = 0, end; (end = page.find("\r\n", start)) != std::string::npos;
       start = end + 2)
    EXPECT_LT(end - start, 80u) << page.substr(start, end - start);
  EXPECT_NE(StandingsJson(league.file, standings)
                .find("{\"place\": 1, \"detective\": \"Hercule\", \"board\": \"Fen Board Two\", "
                      "\"address\": \"1:100/2\", \"rank\": \"Amateur\", \"points\": 150, "
                      "\"solved\": 4, \"murdered\": 0}"),
            std::string::npos);
}

// The third board's files digest differs from the other two, so it stands alone against the
// majority.
TEST(Standings, BoardPlayingOtherGameFilesIsNamedNotRanked) {
  const League league;
  std::vector<ScorePacket> packets = {
      league.Packet(0, "2026-12-14", 1, {{"10", 1, 0, "Beginner", "A"}}),
      league.Packet(1, "2026-12-14", 1, {{"20", 1, 0, "Beginner", "B"}}),
      league.Packet(2, "2026-12-14", 1, {{"30", 1, 0, "Beginner", "C"}}),
  };
  // This board is listed in otherFiles and named on the page with its day and detective count, but
  // it gets no row.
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

// The keeper pins the game files: whatever most boards play, a board on other files is named,
// never ranked, and a release's second digest listed beside the first ranks boards on either.
TEST(Standings, PinnedGameFilesDecideWhoIsRanked) {
  League league;
  league.UnderHub();
  const std::string keepers(64, 'a'), upgraded(64, 'c'), tampered(64, 'b');
  std::vector<ScorePacket> packets = {
      league.Packet(0, "2026-12-14", 1, {{"10", 1, 0, "Beginner", "A"}}),
      league.Packet(1, "2026-12-14", 1, {{"20", 1, 0, "Beginner", "B"}}),
      league.Packet(2, "2026-12-14", 1, {{"30", 1, 0, "Beginner", "C"}}),
  };
  packets[1].filesDigest = tampered;
  packets[2].filesDigest = tampered;
  // pinned becomes league.file.files. unranked lists the expected otherFiles board names in member
  // order.
  struct Case {
    std::vector<std::string> pinned;
    std::vector<std::string> unranked;
  } cases[] = {
      {{}, {"Moor Board One"}},  // no pin: two tampered boards outvote the keeper's
      {{keepers}, {"Fen Board Two", "Tor Board Three"}},
      {{upgraded, keepers}, {"Fen Board Two", "Tor Board Three"}},
      {{tampered}, {"Moor Board One"}},
  };
  // The boards are checked against each case in turn. Without a pin the majority digest, the
  // tampered one held by 2 of 3 boards, wins. With a pin, only boards on a pinned digest are
  // ranked, however many boards play the other.
  for (const Case& c : cases) {
    league.file.files = c.pinned;
    const Standings standings = ComputeStandings(league.file, packets);
    std::vector<std::string> unranked;
    for (const Member* member : standings.otherFiles) unranked.push_back(member->boardName);
    EXPECT_EQ(unranked, c.unranked) << c.pinned.size();
    // Each board sends exactly one detective, so ranked rows equal 3 minus the unranked boards.
    EXPECT_EQ(standings.rows.size(), 3 - c.unranked.size());
  }
  // A two-board league: the one modified board never unranks the honest one.
  packets.pop_back();
  league.file.files = {keepers};
  const Standings two = ComputeStandings(league.file, packets);
  ASSERT_EQ(two.rows.size(), 1u);
  EXPECT_EQ(two.rows[0].detective.name, "A");
}

TEST(Standings, MembersNotHeardFromForTwoDaysAreQuietSinceTheirLastDay) {
  const League league;
  // Board 2 last wrote on the 12th, board 1 on the 14th, board 3 never.
  const Standings standings = ComputeStandings(league.file, SomePackets(league));
  // Board 0 sent on asOf itself, and board 2 never sent at all; neither counts as quiet.
  EXPECT_EQ(QuietSince(standings, league.file.members[0]), "");
  EXPECT_EQ(QuietSince(standings, league.file.members[2]), "");
  // asOf is the 14th. Board 1's last day, the 12th, is two days behind, so it is quiet since then.
  // Board 2's 13th is only one day behind.
  const Standings quiet = ComputeStandings(
      league.file, {league.Packet(0, "2026-12-14", 2), league.Packet(1, "2026-12-12", 9),
                    league.Packet(2, "2026-12-13", 1)});
  EXPECT_EQ(QuietSince(quiet, league.file.members[1]), "2026-12-12");
  EXPECT_EQ(QuietSince(quiet, league.file.members[2]), "");  // one day behind is not quiet
  const std::string page = StandingsPage(league.file, quiet);
  // A packet built with no detectives shows as "0 detectives". The quiet note follows on its own
  // indented line.
  EXPECT_NE(page.find("1:100/2 Fen Board Two: day 2026-12-12, 0 detectives\r\n      quiet since "
                      "2026-12-12\r\n"),
            std::string::npos)
      << page;
  EXPECT_NE(StandingsJson(league.file, quiet).find("\"quietSince\": \"2026-12-12\""),
            std::string::npos);
}

// A board name wider than its column stands whole: the rest goes on in the board column below,
// broken at blanks (a word wider than the column is cut); league.json keeps the name as it is.
TEST(Standings, LongBoardNamesGoOnBelowInTheirColumn) {
  // The board column is 16 wide, so at most 15 characters of name fit before the blank: "Synthetic
  // Board" fits exactly, "Synthetic Board 123" breaks at the blank, and a 34-letter word is cut
  // into pieces of 15, 15 and 4.
  const struct {
    std::string boardName;
    std::vector<std::string> lines;  // the board column of the row and the lines below it
  } cases[] = {
      {"Fen Board Two", {"Fen Board Two"}},
      {"Synthetic Board", {"Synthetic Board"}},
      {"Synthetic Board 123", {"Synthetic Board", "123"}},
      {"The Moor of Endless Rain and Fog Board", {"The Moor of", "Endless Rain", "and Fog Board"}},
      {"Supercalifragilisticexpialidocious", {"Supercalifragil", "isticexpialidoc", "ious"}},
  };
  for (const auto& c : cases) {
    League league;
    league.file.members[1].boardName = c.boardName;
    const Standings standings = ComputeStandings(
        league.file, {league.Packet(1, "2026-12-14", 1, {{"150", 4, 0, "Amateur", "Hercule"}})});
    const std::string page = StandingsPage(league.file, standings);
    // Every first piece is at most 15 characters, so the padding to 16 stays positive.
    std::string expected = "   1 Hercule              " + c.lines[0] +
                           std::string(16 - c.lines[0].size(), ' ') +
                           "Amateur         150.0      4        0\r\n";
    // Continuation lines start at column 27: 26 blanks cover the 4-wide place, a blank and the
    // 21-wide name column.
    for (size_t i = 1; i < c.lines.size(); ++i)
      expected += std::string(26, ' ') + c.lines[i] + "\r\n";
    // Requiring the " \r\n" line right after the expected lines proves nothing more of the name
    // was written below them.
    EXPECT_NE(page.find(expected + " \r\n"), std::string::npos) << c.boardName << "\n" << page;
    EXPECT_NE(StandingsJson(league.file, standings).find("\"board\": \"" + c.boardName + "\""),
              std::string::npos);
  }
}

// Five hundred boards of ten detectives: the page shows the top of the league, the board's own
// detectives further down with their places, and of the boards only itself and those to note;
// league.json keeps every detective.
TEST(Standings, PageOfALargeLeagueShowsTheTopAndTheBoardsOwn) {
  // The fixture's three members plus nodes 4 to 500 make 500 boards. Member index i is node i + 1,
  // so packet index 249 is node 250 and index 399 is node 400.
  League league;
  for (int node = 4; node <= 500; ++node)
    league.file.members.push_back(Member{{1, 100, node, 0},
                                         league.keys[0].publicKey,
                                         "Board " + std::to_string(node),
                                         std::nullopt});
  std::vector<ScorePacket> packets;
  // Board i's detective d scores 10000 - 10i - d. Points fall strictly in packet order, so D3-9
  // (9961 points) takes place 3*10 + 9 + 1 = 40.
  for (int i = 0; i < 500; ++i) {
    std::vector<DetectiveScore> detectives;
    for (int d = 0; d < 10; ++d)
      detectives.push_back({std::to_string(10000 - i * 10 - d), 1, 0, "Amateur",
                            "D" + std::to_string(i) + "-" + std::to_string(d)});
    // Board 400 was last heard from three days before the others.
    packets.push_back(league.Packet(i, i == 399 ? "2026-12-11" : "2026-12-14", 1, detectives));
  }
  const Standings standings = ComputeStandings(league.file, packets);
  ASSERT_EQ(standings.rows.size(), 5000u);
  // The page is built for node 250, whose detectives D249-0 to D249-9 hold places 2491 to 2500.
  const FtnAddress self{1, 100, 250, 0};
  const std::string page = StandingsPage(league.file, standings, self);
  // Only the top 40 places are shown, so D4-0 at place 41 is missing and the rest are counted:
  // 5000 - 40 = 4960.
  EXPECT_NE(page.find("  40 D3-9 "), std::string::npos) << page;
  EXPECT_EQ(page.find("  41 D4-0 "), std::string::npos);
  EXPECT_NE(page.find("     ... and 4960 more detectives.\r\n \r\nThis board's detectives:\r\n"
                      "2491 D249-0 "),
            std::string::npos);
  EXPECT_NE(page.find("2500 D249-9 "), std::string::npos);
  // Of the 500 boards, the page lists only the viewer's own board and node 400, which is three
  // days behind asOf and so quiet.
  EXPECT_NE(page.find("500 boards; 500 have sent scores. This board, and the boards to note:\r\n"
                      "  1:100/250 Board 250: day 2026-12-14, 10 detectives\r\n"
                      "  1:100/400 Board 400: day 2026-12-11, 10 detectives\r\n"
                      "      quiet since 2026-12-11\r\n"),
            std::string::npos)
      << page.substr(page.find("500 boards"));
  // The whole page stays under 70 lines, while the JSON keeps the last of the 5000 detectives.
  EXPECT_LT(std::count(page.begin(), page.end(), '\n'), 70);
  EXPECT_NE(StandingsJson(league.file, standings).find("\"D499-9\""), std::string::npos);
}

}  // namespace
}  // namespace quill::league
