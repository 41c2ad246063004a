#include "league/inbound_taking.h"

#include <regex>

#include "league/packet_store.h"
#include "league/score_packet.h"
#include "platform/directories.h"
#include "platform/files.h"

namespace quill::league {
namespace {

std::string InInbound(const LeagueBoard& board, const std::string& name) {
  std::string folder = board.settings.inbound;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name;
}

// The mailer is in a session with the board whose packet this name claims to be (binkd's busy
// flags "nnnnnnnn.bsy" / ".csy" in the outbound): the file may still be on its way.
bool SenderBusy(const LeagueBoard& board, const std::string& name) {
  static const std::regex pattern("qm-([0-9]+)-([0-9]+)-([0-9]+)-([0-9]+)-.*");
  std::smatch match;
  if (!std::regex_match(name, match, pattern)) return false;
  const auto address = ParseFtnAddress(match[1].str() + ":" + match[2].str() + "/" +
                                       match[3].str() + "." + match[4].str());
  if (!address) return false;
  const std::string stem =
      OutboundStem(board.settings.outbound, board.settings.address.zone, *address);
  return CheckRegularFile(stem + ".bsy") == 0 || CheckRegularFile(stem + ".csy") == 0;
}

void Refuse(const LeagueBoard& board, const Clock& clock, const std::string& name,
            const std::string& why, TakenCount& count) {
  MakeDirectories(board.Path("league/refused"));
  std::string target = board.Path("league/refused/" + name);
  for (int n = 1; MoveFileNoReplace(InInbound(board, name), target) == error::kFileAlreadyExists;
       ++n)
    target = board.Path("league/refused/" + name + "." + std::to_string(n));
  LogLine(board, clock, "refused " + name + ": " + why);
  ++count.refused;
}

void TakeLeagueFile(LeagueBoard& board, const Clock& clock, const std::string& name,
                    TakenCount& count) {
  std::string bytes;
  if (const int error = ReadTextFile(InInbound(board, name), bytes); error != 0)
    return Refuse(board, clock, name, "cannot be read (error " + std::to_string(error) + ")",
                  count);
  std::string fault;
  const auto next = ReadLeagueFile(bytes, fault);
  if (!next) return Refuse(board, clock, name, "not a league file: " + fault, count);
  if (bytes == board.leagueText) {
    DeleteFile(InInbound(board, name));
    LogLine(board, clock, "league file " + name + " already installed");
    return;
  }
  if (!MayReplace(board.league, *next, fault)) return Refuse(board, clock, name, fault, count);
  if (const int error = RewriteFile(board.Path("league.fil"), bytes); error != 0) {
    LogLine(board, clock,
            "league file " + name + " cannot be installed (error " + std::to_string(error) +
                "), left in the inbound");
    return;
  }
  DeleteFile(InInbound(board, name));
  board.league = *next;
  board.leagueText = bytes;
  LogLine(board, clock,
          "installed league file revision " + std::to_string(next->revision) + " (" +
              std::to_string(next->members.size()) + " members)");
  ++count.leagueFiles;
}

void TakePacket(const LeagueBoard& board, const std::string& leagueDay, const Clock& clock,
                const std::string& name, std::vector<ScorePacket>& held, TakenCount& count) {
  std::string bytes;
  if (const int error = ReadTextFile(InInbound(board, name), bytes); error != 0)
    return Refuse(board, clock, name, "cannot be read (error " + std::to_string(error) + ")",
                  count);
  std::string fault;
  const auto reading = ReadPacket(bytes, fault);
  if (!reading) return Refuse(board, clock, name, "not a score packet: " + fault, count);
  const ScorePacket& packet = reading->packet;
  const std::string from = FormatFtnAddress(packet.board);
  if (packet.league != board.league.name)
    return Refuse(board, clock, name, "from another league (\"" + packet.league + "\")", count);
  const Member* member = board.league.FindMember(packet.board);
  if (member == nullptr) return Refuse(board, clock, name, "from an unknown board " + from, count);
  if (!SignedBy(*reading, member->publicKey))
    return Refuse(board, clock, name, "the signature is not " + from + "'s", count);
  if (packet.day > leagueDay)
    return Refuse(board, clock, name, "day " + packet.day + " is after the league day " + leagueDay,
                  count);
  if (packet.day < board.league.start)
    return Refuse(board, clock, name, "day " + packet.day + " is before the league's start", count);

  const std::string heldPath = HeldPath(board, packet);
  std::string heldBytes;
  if (ReadWholeFile(heldPath, heldBytes) == 0) {
    if (heldBytes != bytes)
      return Refuse(board, clock, name, "differs from the held packet of the same revision", count);
    DeleteFile(InInbound(board, name));
    LogLine(board, clock,
            "already held " + name + " (" + from + " day " + packet.day + " revision " +
                std::to_string(packet.revision) + ")");
    return;
  }
  if (const int error = HoldPacket(board, packet, bytes); error != 0) {
    LogLine(board, clock,
            "cannot hold " + name + " (error " + std::to_string(error) + "), left in the inbound");
    return;
  }
  DeleteFile(InInbound(board, name));
  ++count.taken;
  held.push_back(packet);
  std::string note;
  for (const ScorePacket& other : held) {
    if (other.board == packet.board && IsLater(other, packet) && note.empty()) {
      note = "; superseded by day " + other.day + " revision " + std::to_string(other.revision);
    }
  }
  LogLine(board, clock,
          "took " + name + " (" + from + " day " + packet.day + " revision " +
              std::to_string(packet.revision) + ", " + DetectiveCount(packet) + note + ")");
}

}  // namespace

bool IsLeagueFileName(std::string_view name) {
  static const std::regex pattern("qm-league-[0-9]{1,9}\\.qlf");
  return std::regex_match(name.begin(), name.end(), pattern);
}

TakenCount TakeInbound(LeagueBoard& board, const std::string& leagueDay, const Clock& clock) {
  TakenCount count;
  std::vector<std::string> names;
  if (const int error = ListFiles(board.settings.inbound, names); error != 0) {
    LogLine(board, clock,
            "inbound " + board.settings.inbound + " cannot be read (error " +
                std::to_string(error) + ")");
    return count;
  }
  // League files first: packets from a member who has just joined need the new file.
  for (const std::string& name : names)
    if (IsLeagueFileName(name)) TakeLeagueFile(board, clock, name, count);
  std::vector<ScorePacket> held = HeldPackets(board);
  for (const std::string& name : names) {
    if (!IsPacketFileName(name) || SenderBusy(board, name)) continue;
    TakePacket(board, leagueDay, clock, name, held, count);
  }
  return count;
}

}  // namespace quill::league
