// Benchmark: a league's day at its hub. Builds a league of N members (200 and 500 by default) in
// a two-level tree: the league hub, twenty zone hubs under it, and the other members spread
// under the zone hubs. Every member writes its day's packet (version 2: ten detectives and the
// holdings of every other member's previous day), and the league hub takes all of them at once,
// as after a day's polls: checks each signature, holds it, passes it on to its zone hubs, sends
// again what the holdings show lacking, lists the copies in the flow files and writes the
// standings. Prints the bytes of a packet, the bytes a member and the hub receive and send in a
// day, and the time of the hub's take. Then follows one member's new score through the tree,
// along the league's own routes, with the polling schedule of the league keeper's guide (hubs
// take what their mailer receives at once; members at :00 and :45, zone hubs at :15 and :30)
// and with hourly polls where each board takes only after its own poll, and prints the rounds
// of polls and the minutes until every board holds it.
//
// Usage: bench_league_take [members...]   (one revision a day per member is assumed)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "league/inbound_taking.h"
#include "league/packet_sending.h"
#include "league/routes.h"
#include "league/score_packet.h"
#include "league/signed_text.h"
#include "league/signing.h"
#include "league/standings.h"

namespace {

using namespace quill::league;
namespace fs = std::filesystem;

constexpr int kZoneHubs = 20;
constexpr char kDay[] = "2026-12-21";
constexpr char kDayBefore[] = "2026-12-20";

FtnAddress AddressOf(int index) {
  return FtnAddress{1, 100 + index / 1000, index % 1000 + 1, 0};
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

size_t BytesIn(const fs::path& folder) {
  size_t bytes = 0;
  if (!fs::is_directory(folder)) return 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) bytes += entry.file_size();
  return bytes;
}

// One score on its way through the tree. Each board's state: whether it holds the packet, whether
// its mailer received it (not yet taken), and the neighbours a copy waits for.
class ScoreOnItsWay {
 public:
  ScoreOnItsWay(const LeagueFile& league, const FtnAddress& origin)
      : league_(league), origin_(origin) {
    held_.insert(origin);
    Queue(origin);
  }

  /// The boards polling at one time of the schedule, all at once: each session swaps what
  /// waited at its start for the other side; then the boards that received it take it, at once
  /// (the mailer's take on receipt) or after their own poll (`takeAll` false: only the pollers
  /// and `alsoTaking` take).
  void Step(const std::vector<FtnAddress>& pollers, bool takeAll,
            const std::vector<FtnAddress>& alsoTaking = {}) {
    const auto waiting = waiting_;
    for (const FtnAddress& poller : pollers) {
      const FtnAddress hub = *league_.FindMember(poller)->uplink;
      if (waiting.count({poller, hub})) Deliver(poller, hub);
      if (waiting.count({hub, poller})) Deliver(hub, poller);
    }
    std::vector<FtnAddress> taking(alsoTaking);
    taking.insert(taking.end(), pollers.begin(), pollers.end());
    for (const FtnAddress& board : std::set<FtnAddress>(received_))
      if (takeAll || std::find(taking.begin(), taking.end(), board) != taking.end()) Take(board);
  }

  bool Everywhere() const { return held_.size() == league_.members.size(); }

 private:
  void Deliver(const FtnAddress& from, const FtnAddress& to) {
    waiting_.erase({from, to});
    if (!held_.count(to)) received_.insert(to);
  }
  void Take(const FtnAddress& board) {
    received_.erase(board);
    if (held_.insert(board).second) Queue(board);
  }
  void Queue(const FtnAddress& board) {
    for (const FtnAddress& target : PassOnTargets(league_, board, origin_))
      waiting_.insert({board, target});
  }

  const LeagueFile& league_;
  FtnAddress origin_;
  std::set<FtnAddress> held_, received_;
  std::set<std::pair<FtnAddress, FtnAddress>> waiting_;  // (holder, neighbour)
};

// Rounds of polls and minutes, from the first poll of the first round, until every board holds a
// score written just before it by the last member (one under a zone hub).
void FollowAScore(const LeagueFile& league) {
  std::vector<FtnAddress> members, zoneHubs;
  FtnAddress leagueHub;
  for (const Member& member : league.members) {
    if (!member.uplink)
      leagueHub = member.address;
    else if (!league.FindMember(*member.uplink)->uplink)
      zoneHubs.push_back(member.address);
    else
      members.push_back(member.address);
  }
  struct Time {
    int minute;
    const std::vector<FtnAddress>* pollers;
  };
  // The keeper's guide: members :00 and :45, zone hubs :15 and :30, the league hub's take :25.
  const Time guide[] = {{0, &members}, {15, &zoneHubs}, {30, &zoneHubs}, {45, &members}};
  ScoreOnItsWay onItsWay(league, members.back());
  int rounds = 0, minutes = 0;
  while (!onItsWay.Everywhere() && rounds < 10) {
    ++rounds;
    for (const Time& time : guide) {
      if (onItsWay.Everywhere()) break;
      onItsWay.Step(*time.pollers, true);
      minutes = (rounds - 1) * 60 + time.minute;
    }
  }
  std::printf(
      "  a member's score, written just before a round: with the keeper's guide's schedule "
      "(takes on receipt) every board holds it after %d round%s of polls, %d minutes "
      "after the round's first poll\n",
      rounds, rounds == 1 ? "" : "s", minutes);
  // Every board polls its uplink at :00 and takes after its poll; the league hub takes hourly.
  std::vector<FtnAddress> everyone(zoneHubs);
  everyone.insert(everyone.end(), members.begin(), members.end());
  ScoreOnItsWay hourly(league, members.back());
  int hours = 0;
  while (!hourly.Everywhere() && hours < 10) {
    ++hours;
    hourly.Step(everyone, false, {leagueHub});
  }
  std::printf(
      "  polling hourly, each board taking only after its own poll: %d rounds, %d minutes\n", hours,
      (hours - 1) * 60);
}

void RunLeague(int members) {
  std::vector<KeyPair> keys;
  LeagueFile league;
  league.version = 2;
  league.packetVersion = 2;
  league.name = "Bench League";
  league.revision = 1;
  league.start = "2026-12-01";
  for (int i = 0; i < members; ++i) {
    keys.push_back(MakeKeyPair());
    Member member{AddressOf(i), keys.back().publicKey, "Board " + std::to_string(i), std::nullopt};
    if (i >= 1 && i <= kZoneHubs) member.uplink = AddressOf(0);
    if (i > kZoneHubs) member.uplink = AddressOf(1 + (i - kZoneHubs - 1) % kZoneHubs);
    league.members.push_back(member);
  }
  league.keeperAddress = AddressOf(0);
  league.keeperKey = keys[0].publicKey;
  const std::string leagueText = AppendSignature(LeagueFileBody(league), keys[0].secretKey);

  std::string root = (fs::temp_directory_path() / "quill-bench-league-XXXXXX").string();
  root = ::mkdtemp(root.data());
  for (const char* folder : {"game/league/held", "out", "in"})
    fs::create_directories(fs::path(root) / folder);
  LeagueBoard hub;
  quill::GameDirectory::Open(root + "/game", hub.directory);
  hub.settings = {AddressOf(0), root + "/out", root + "/in"};
  hub.league = league;
  hub.leagueText = leagueText;
  hub.secretKey = keys[0].secretKey;

  // Every member's packet of the day, holding every other member's packet of the day before.
  size_t packetBytes = 0;
  for (int i = 1; i < members; ++i) {
    ScorePacket packet;
    packet.version = 2;
    packet.league = league.name;
    packet.board = AddressOf(i);
    packet.day = kDay;
    packet.revision = 2;
    packet.filesDigest = std::string(64, 'a');
    for (int d = 0; d < 10; ++d)
      packet.detectives.push_back(DetectiveScore{std::to_string(100 + d * 7) + ".5", d, d / 3,
                                                 "Amateur", "Detective " + std::to_string(d)});
    for (int j = 0; j < members; ++j)
      if (j != i) packet.holdings.push_back(Holding{AddressOf(j), kDayBefore, 1});
    const std::string bytes = SignedPacket(packet, keys[static_cast<size_t>(i)].secretKey);
    packetBytes += bytes.size();
    Write(fs::path(root) / "in" / PacketFileName(packet), bytes);
  }
  const double packetSize = static_cast<double>(packetBytes) / (members - 1);

  const quill::FakeClock clock(quill::ClockReading{2026, 12, 21, 20, 0, 0});
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t startCpu = std::clock();
  const TakenCount count = TakeInbound(hub, kDay, clock);
  const auto taken = std::chrono::steady_clock::now();
  AttachOutgoing(hub, clock);
  WriteStandings(hub);
  const auto done = std::chrono::steady_clock::now();
  // The processor time apart from the time on the clock: on a machine shared with other work the
  // clock's figure waits for the processor too.
  const double cpuSeconds = static_cast<double>(std::clock() - startCpu) / CLOCKS_PER_SEC;
  auto seconds = [](auto from, auto to) {
    return std::chrono::duration<double>(to - from).count();
  };

  const size_t sent = BytesIn(fs::path(hub.directory.Folder()) / "league" / "outgoing");
  std::printf(
      "%d members (league hub, %d zone hubs, %d members under them), one packet a day each\n",
      members, kZoneHubs, members - 1 - kZoneHubs);
  std::printf("  packet: %.0f bytes (10 detectives, %d holdings)\n", packetSize, members - 1);
  std::printf("  a member receives a day: %.0f kB (every other member's packet), sends %.0f kB\n",
              packetSize * (members - 1) / 1000, packetSize / 1000);
  std::printf(
      "  the league hub's take: %d packets taken, %d sent again, %.0f kB passed on to its "
      "%d zone hubs (one file written per packet, a name for each hub)\n",
      count.taken, count.resent, static_cast<double>(sent) / 1000, kZoneHubs);
  std::printf(
      "  time: take %.2f s, flow files and standings %.2f s, in all %.2f s, of it %.2f s "
      "on the processor (goal: under 2 s at 500 members)\n",
      seconds(start, taken), seconds(taken, done), seconds(start, done), cpuSeconds);
  FollowAScore(league);
  fs::remove_all(root);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {200, 500};
  for (const int members : sizes) {
    if (members <= kZoneHubs + 1 || members > static_cast<int>(kMostMembers)) {
      std::fprintf(stderr, "usage: bench_league_take [members 22..1000...]\n");
      return 2;
    }
    RunLeague(members);
  }
  return 0;
}
