/*
 * Finds a board's neighbours from the uplinks in the league file. HubsOf follows a member's uplink
 * chain upward. Toward uses that chain to choose the next hop toward a board, and PassOnTargets
 * excludes that hop for an origin and returns the members this board serves, its own hub and, for
 * what began in its own branch, the other uplink-less members.
 */
#include "league/routes.h"

#include <algorithm>

namespace quill::league {
namespace {

// The member's hubs, nearest first (bounded: the reader refuses loops).
std::vector<FtnAddress> HubsOf(const LeagueFile& league, const FtnAddress& board) {
  std::vector<FtnAddress> hubs;
  // Stops when an uplink is no member, or after as many hubs as there are members, so a loop of
  // uplinks cannot run for ever.
  for (const Member* member = league.FindMember(board);
       member != nullptr && member->uplink && hubs.size() < league.members.size();
       member = league.FindMember(*member->uplink)) {
    hubs.push_back(*member->uplink);
  }
  return hubs;
}

}  // namespace

std::optional<FtnAddress> Toward(const LeagueFile& league, const FtnAddress& self,
                                 const FtnAddress& board) {
  if (board == self || league.FindMember(board) == nullptr) return std::nullopt;
  const std::vector<FtnAddress> hubs = HubsOf(league, board);
  // Down: `board` is in self's branch; the next board down the chain.
  for (size_t i = 0; i < hubs.size(); ++i)
    if (hubs[i] == self) return i == 0 ? board : hubs[i - 1];
  const Member* member = league.FindMember(self);
  if (member != nullptr && member->uplink) return member->uplink;
  // Across the top mesh: the top of `board`'s branch.
  return hubs.empty() ? board : hubs.back();
}

std::vector<FtnAddress> PassOnTargets(const LeagueFile& league, const FtnAddress& self,
                                      const FtnAddress& origin) {
  const Member* me = league.FindMember(self);
  if (me == nullptr) return {};
  const std::optional<FtnAddress> from = Toward(league, self, origin);
  const std::vector<FtnAddress> originHubs = HubsOf(league, origin);
  const bool ownBranch =
      origin == self || std::find(originHubs.begin(), originHubs.end(), self) != originHubs.end();
  std::vector<FtnAddress> targets;
  for (const Member& member : league.members) {
    if (member.address == self || member.address == from) continue;
    const bool served = member.uplink == self;
    const bool hub = me->uplink == member.address;
    const bool mesh = !me->uplink && !member.uplink && ownBranch;
    if (served || hub || mesh) targets.push_back(member.address);
  }
  return targets;
}

}  // namespace quill::league
