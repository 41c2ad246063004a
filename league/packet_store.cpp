#include "league/packet_store.h"

#include "platform/directories.h"
#include "platform/files.h"

namespace quill::league {

std::vector<ScorePacket> HeldPackets(const LeagueBoard& board) {
  std::vector<ScorePacket> packets;
  std::vector<std::string> names;
  if (ListFiles(board.Path("league/held"), names) != 0) return packets;
  for (const std::string& name : names) {
    if (!IsPacketFileName(name)) continue;
    std::string bytes;
    if (ReadWholeFile(board.Path("league/held/" + name), bytes) != 0) continue;
    std::string fault;
    const auto reading = ReadPacket(bytes, fault);
    if (!reading || reading->packet.league != board.league.name) continue;
    const Member* member = board.league.FindMember(reading->packet.board);
    if (member == nullptr || !SignedBy(*reading, member->publicKey)) continue;
    packets.push_back(reading->packet);
  }
  return packets;
}

bool IsLater(const ScorePacket& a, const ScorePacket& b) {
  if (a.day != b.day) return a.day > b.day;
  return a.revision > b.revision;
}

std::map<FtnAddress, ScorePacket> LatestPackets(const std::vector<ScorePacket>& packets) {
  std::map<FtnAddress, ScorePacket> latest;
  for (const ScorePacket& packet : packets) {
    const auto found = latest.find(packet.board);
    if (found == latest.end())
      latest.emplace(packet.board, packet);
    else if (IsLater(packet, found->second))
      found->second = packet;
  }
  return latest;
}

std::string HeldPath(const LeagueBoard& board, const ScorePacket& packet) {
  return board.Path("league/held/" + PacketFileName(packet));
}

int HoldPacket(const LeagueBoard& board, const ScorePacket& packet, const std::string& bytes) {
  if (const int error = MakeDirectories(board.Path("league/held")); error != 0) return error;
  return RewriteFile(HeldPath(board, packet), bytes);
}

}  // namespace quill::league
