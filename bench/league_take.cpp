// Benchmark: a league's day at its hub. Builds a league of N members (200 and 500 by default) in
// a two-level tree: the league hub, twenty zone hubs under it, and the other members spread
// under the zone hubs. Every member writes its day's packet (version 2: ten detectives and the
// holdings of every other member's previous day), and the league hub takes all of them at once,
// as after a day's polls: checks each signature, holds it, passes it on to its zone hubs, sends
// again what the holdings show lacking, lists the copies in the flow files and writes the
// standings. Prints the bytes of a packet, the bytes a member and the hub receive and send in a
// day, and the time of the hub's take.
//
// Usage: bench_league_take [members...]   (one revision a day per member is assumed)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  for (const char* folder : {"game/league/held", "out", "in"}) fs::create_directories(fs::path(root) / folder);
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
  const TakenCount count = TakeInbound(hub, kDay, clock);
  const auto taken = std::chrono::steady_clock::now();
  AttachOutgoing(hub, clock);
  WriteStandings(hub);
  const auto done = std::chrono::steady_clock::now();
  auto seconds = [](auto from, auto to) { return std::chrono::duration<double>(to - from).count(); };

  const size_t sent = BytesIn(fs::path(hub.directory.Folder()) / "league" / "outgoing");
  std::printf("%d members (league hub, %d zone hubs, %d members under them), one packet a day each\n",
              members, kZoneHubs, members - 1 - kZoneHubs);
  std::printf("  packet: %.0f bytes (10 detectives, %d holdings)\n", packetSize, members - 1);
  std::printf("  a member receives a day: %.0f kB (every other member's packet), sends %.0f kB\n",
              packetSize * (members - 1) / 1000, packetSize / 1000);
  std::printf("  the league hub's take: %d packets taken, %d sent again, %.0f kB passed on to its "
              "%d zone hubs\n",
              count.taken, count.resent, static_cast<double>(sent) / 1000, kZoneHubs);
  std::printf("  time: take %.2f s, flow files and standings %.2f s, in all %.2f s (goal: under 2 s "
              "at 500 members)\n",
              seconds(start, taken), seconds(taken, done), seconds(start, done));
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
