#include "league/routes.h"

#include <gtest/gtest.h>

#include "league_fixture.h"

namespace quill::league {
namespace {

// The league of the league keeper's guide's example: 1:100/1 the league hub, 1:100/10 and
// 1:100/20 zone hubs under it, 1:100/11-12 under the first, 1:100/21 under the second; 1:100/2
// also in the top mesh (without an uplink), and 1:100/3 a member served by the league hub
// directly.
LeagueFile Tree() {
  LeagueFile league;
  league.version = 2;
  auto add = [&](int node, int hub) {
    league.members.push_back(Member{{1, 100, node, 0}, "", "Board", std::nullopt});
    if (hub != 0) league.members.back().uplink = FtnAddress{1, 100, hub, 0};
  };
  add(1, 0), add(2, 0), add(3, 1), add(10, 1), add(11, 10), add(12, 10), add(20, 1), add(21, 20);
  return league;
}

std::string Nodes(const std::vector<FtnAddress>& addresses) {
  std::string text;
  for (const FtnAddress& address : addresses)
    text += (text.empty() ? "" : " ") + std::to_string(address.node);
  return text;
}

TEST(Routes, EachBoardSendsToItsNeighboursAndHubsPassOnAwayFromTheSender) {
  const LeagueFile league = Tree();
  struct {
    int self, origin;
    const char* targets;
  } const cases[] = {
      {11, 11, "10"},       // a member writes one copy, for its hub
      {10, 11, "1 12"},     // the zone hub: its other member and its own uplink
      {1, 11, "2 3 20"},    // the league hub: the top mesh and its other branches
      {20, 11, "21"},       // down the other branch
      {2, 11, ""},          // the top mesh member got it from the hub of its branch
      {1, 1, "2 3 10 20"},  // the league hub's own packet
      {2, 2, "1"},          // a top mesh member's own packet goes to the mesh
      {1, 2, "3 10 20"},    // and down each branch of the mesh
      {10, 2, "11 12"},    {11, 2, ""}, {10, 10, "1 11 12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Nodes(PassOnTargets(league, {1, 100, c.self, 0}, {1, 100, c.origin, 0})), c.targets)
        << c.self << " passing on " << c.origin;
  }
  EXPECT_EQ(Toward(league, {1, 100, 1, 0}, {1, 100, 12, 0}), (FtnAddress{1, 100, 10, 0}));
  EXPECT_EQ(Toward(league, {1, 100, 21, 0}, {1, 100, 12, 0}), (FtnAddress{1, 100, 20, 0}));
  EXPECT_EQ(Toward(league, {1, 100, 2, 0}, {1, 100, 12, 0}), (FtnAddress{1, 100, 1, 0}));
  EXPECT_FALSE(Toward(league, {1, 100, 2, 0}, {1, 100, 2, 0}));

  // Every board receives every packet exactly once: a flood over these routes.
  for (const Member& origin : league.members) {
    std::map<FtnAddress, int> received;
    std::vector<FtnAddress> carrying{origin.address};
    while (!carrying.empty()) {
      const FtnAddress at = carrying.back();
      carrying.pop_back();
      for (const FtnAddress& next : PassOnTargets(league, at, origin.address)) {
        ++received[next];
        carrying.push_back(next);
      }
    }
    for (const Member& member : league.members)
      EXPECT_EQ(received[member.address], member.address == origin.address ? 0 : 1)
          << FormatFtnAddress(origin.address) << " to " << FormatFtnAddress(member.address);
  }
}

// A new league file without 1:100/12 (and 1:100/21 moved under 1:100/10) still reaches 12: the
// boards on its way under the held file send it on.
TEST(Routes, ALeagueFileReachesTheBoardsItTakesOut) {
  const LeagueFile held = Tree();
  LeagueFile next = held;
  std::erase_if(next.members, [](const Member& m) { return m.address.node == 12; });
  next.members.back().uplink = FtnAddress{1, 100, 10, 0};  // 21 now under 10
  struct {
    int self, origin;
    const char* targets;
  } const cases[] = {
      {1, 1, "2 3 10 20"}, {10, 1, "11 21 12"}, {20, 1, ""},         {12, 1, ""},
      {2, 2, "1"},         {1, 2, "3 10 20"},   {10, 2, "11 21 12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Nodes(LeagueFileTargets(held, next, {1, 100, c.self, 0}, {1, 100, c.origin, 0})),
              c.targets)
        << c.self << " passing on " << c.origin;
  }
}

TEST(Routes, WithoutUplinksEveryBoardSendsToEveryOtherAndPassesNothingOn) {
  const testing::League league;
  EXPECT_EQ(Nodes(PassOnTargets(league.file, {1, 100, 2, 0}, {1, 100, 2, 0})), "1 3");
  EXPECT_EQ(Nodes(PassOnTargets(league.file, {1, 100, 2, 0}, {1, 100, 1, 0})), "");
}

}  // namespace
}  // namespace quill::league
