/*
 * Keeps the score packets a board holds as files in its held folder, beside a conflicts folder and
 * a text list of held names in arrival order. HoldPacket writes a packet, then appends its name to
 * that list. HeldPackets reads each held file back and keeps only those that parse, name this
 * league and carry their member's valid signature. LatestPackets reduces these to one packet per
 * board, and PruneHeld deletes every held file and conflict copy outside that set and trims the
 * list. ConflictFileName and ConflictsOf pair a conflict copy with its packet by a dash and eight
 * digest characters before the extension.
 */
#include "league/packet_store.h"

#include <algorithm>
#include <set>

#include "league/signed_text.h"
#include "platform/directories.h"
#include "platform/files.h"

namespace quill::league {
namespace {

// "YYYYMMDD" of a packet's file name "qm-<zone>-<net>-<node>-<point>-<YYYYMMDD>-...".
std::string DayOfFileName(const std::string& name) {
  // Skips five dashes: in "qm-2-5020-100-0-YYYYMMDD-7.qsp" the day begins right after the fifth. A
  // name with fewer dashes gives an empty text, which sorts below any day.
  size_t at = 0;
  for (int dashes = 0; dashes < 5; ++dashes) {
    at = name.find('-', at);
    if (at == std::string::npos) return "";
    ++at;
  }
  return name.substr(at, 8);
}

}  // namespace

std::vector<ScorePacket> HeldPackets(const LeagueBoard& board) {
  std::vector<ScorePacket> packets;
  std::vector<std::string> names;
  if (ListFiles(board.directory.LeagueHeld(), names) != 0) return packets;
  for (const std::string& name : names) {
    if (!IsPacketFileName(name)) continue;
    std::string bytes;
    if (ReadWholeFile(board.directory.LeagueHeld(name), bytes) != 0) continue;
    std::string fault;
    const auto reading = ReadPacket(bytes, fault);
    if (!reading || reading->packet.league != board.league.name) continue;
    const Member* member = board.league.FindMember(reading->packet.board);
    // The key comes from the member the packet itself names as its board, so a packet from an
    // address outside the league file is dropped like one with a bad signature.
    if (member == nullptr || !SignedBy(*reading, member->publicKey)) continue;
    packets.push_back(reading->packet);
  }
  return packets;
}

bool IsLater(const ScorePacket& a, const ScorePacket& b) {
  // Days are YYYY-MM-DD text, so comparing them as strings orders them by date. An equal day and
  // revision give false both ways.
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
  return board.directory.LeagueHeld(PacketFileName(packet));
}

int HoldPacket(const LeagueBoard& board, const ScorePacket& packet, const std::string& bytes,
               Durability durability) {
  if (const int error = MakeDirectories(board.directory.LeagueHeld()); error != 0) return error;
  if (const int error = RewriteOwnFile(HeldPath(board, packet), bytes, durability); error != 0)
    return error;
  AppendToFile(board.directory.LeagueArrivals(), PacketFileName(packet) + "\n");
  return 0;
}

std::string ConflictFileName(const ScorePacket& packet, const std::string& digest) {
  std::string name = PacketFileName(packet);
  name.insert(name.rfind('.'), "-" + digest.substr(0, 8));
  return name;
}

std::vector<std::string> ConflictsOf(const LeagueBoard& board,
                                     const std::map<FtnAddress, ScorePacket>& latest) {
  std::vector<std::string> names, kept;
  ListFiles(board.directory.LeagueConflicts(), names);
  for (const std::string& name : names) {
    const size_t dot = name.rfind('.');
    // Cutting the nine characters of "-" and eight digest characters before the dot gives back the
    // packet's own name; the dot < 9 check keeps that subtraction from wrapping below zero.
    if (!IsPacketFileName(name) || dot == std::string::npos || dot < 9) continue;
    const std::string counted = name.substr(0, dot - 9) + name.substr(dot);
    for (const auto& [address, packet] : latest)
      if (PacketFileName(packet) == counted) kept.push_back(name);
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

std::map<std::string, size_t> ArrivalOrder(const LeagueBoard& board) {
  std::map<std::string, size_t> order;
  std::string text;
  ReadWholeFile(board.directory.LeagueArrivals(), text);
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    // The right side is evaluated before the insertion, so the first name gets 0. A name listed
    // twice takes its later position and leaves a gap: lines a, b, a give b 1 and a 2.
    order[text.substr(start, end - start)] = order.size();
    start = end + 1;
  }
  return order;
}

void PruneHeld(const LeagueBoard& board, const std::map<FtnAddress, ScorePacket>& latest,
               const std::string& leagueDay) {
  std::set<std::string> counted;
  for (const auto& [address, packet] : latest) counted.insert(PacketFileName(packet));
  std::vector<std::string> names;
  if (ListFiles(board.directory.LeagueHeld(), names) != 0) return;
  for (const std::string& name : names)
    if (IsPacketFileName(name) && !counted.contains(name))
      DeleteFile(board.directory.LeagueHeld(name));
  std::vector<std::string> conflicts;
  ListFiles(board.directory.LeagueConflicts(), conflicts);
  const std::vector<std::string> current = ConflictsOf(board, latest);
  for (const std::string& name : conflicts)
    if (std::find(current.begin(), current.end(), name) == current.end())
      DeleteFile(board.directory.LeagueConflicts(name));
  // The arrival order of what is still held and of the packets of today and yesterday (what
  // other boards' holdings still name), oldest first.
  std::string recent = DayOfNumber(DayNumber(leagueDay) - 1);
  // Dashes are removed so recent compares as text with the eight digits DayOfFileName cuts from a
  // name.
  std::erase(recent, '-');
  std::vector<std::pair<size_t, std::string>> kept;
  for (const auto& [name, index] : ArrivalOrder(board)) {
    if (counted.contains(name) || DayOfFileName(name) >= recent) kept.emplace_back(index, name);
  }
  // The map iterates by name, so sorting the pairs on their index restores arrival order before
  // the list is rewritten.
  std::sort(kept.begin(), kept.end());
  std::string text;
  for (const auto& [index, name] : kept) text += name + "\n";
  RewriteFile(board.directory.LeagueArrivals(), text, Durability::Scratch);
}

}  // namespace quill::league
