#include "league/packet_sending.h"

#include "gamedir/ranks.h"
#include "gamedir/register_file.h"
#include "league/busy_flag.h"
#include "league/packet_store.h"
#include "league/routes.h"
#include "league/signed_text.h"
#include "platform/directories.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/replay_clock.h"
#include "platform/signals.h"
#include "platform/text.h"

namespace quill::league {
namespace {

constexpr long kLargestCount = 9999;
// A flow file holding a thousand waiting copies, with room.
constexpr size_t kMostFlowFileBytes = 1024 * 1024;

long CountOf(std::string_view field) {
  const double value = NumberValue(field);
  if (value < 0) return 0;
  return value > kLargestCount ? kLargestCount : static_cast<long>(value);
}

// A name from the register as the league carries it: its padding removed, any byte the packet
// may not hold (a control code) shown as "?".
std::string LeagueName(std::string_view field) {
  std::string name(Trimmed(field));
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return name;
}

long NextRevision(const LeagueBoard& board) {
  long highest = 0;
  for (const ScorePacket& packet : HeldPackets(board))
    if (packet.board == board.settings.address && packet.revision > highest)
      highest = packet.revision;
  return highest + 1;
}

// The paths a flow file already names, without their mark ("^", "#", "~", "-", "@").
bool FlowFileNames(const std::string& flowText, const std::string& path) {
  size_t start = 0;
  while (start < flowText.size()) {
    size_t end = flowText.find('\n', start);
    if (end == std::string::npos) end = flowText.size();
    std::string line = flowText.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && std::string_view("^#~-@").find(line.front()) != std::string_view::npos)
      line.erase(0, 1);
    if (line == path) return true;
  }
  return false;
}

}  // namespace

int ReadBoardScores(const GameDirectory& directory, std::vector<DetectiveScore>& scores) {
  scores.clear();
  std::vector<DetectiveRecord> records;
  if (const int error = ReadRegister(directory, records); error != 0) return error;
  for (const DetectiveRecord& record : records) {
    if (IsFreeSlot(record)) continue;
    DetectiveScore score;
    score.name = LeagueName(record.detectiveName);
    if (score.name.empty()) continue;
    const double points = NumberValue(record.points);
    score.points = std::string(Trimmed(NumberText(points)));
    if (score.points.rfind(".", 0) == 0 || score.points.rfind("-.", 0) == 0)
      score.points.insert(score.points.find('.'), "0");
    score.solved = CountOf(record.casesSolved);
    score.murdered = CountOf(record.timesMurdered);
    score.rank = std::string(Trimmed(HallOfFameRank(points)));
    if (!IsPointsText(score.points)) continue;  // a value the register cannot really hold
    scores.push_back(std::move(score));
  }
  return 0;
}

int SendScores(const LeagueBoard& board, const std::string& leagueDay, const Clock& clock,
               std::string& fault) {
  const Member* self = board.league.FindMember(board.settings.address);
  if (self == nullptr) {
    fault = FormatFtnAddress(board.settings.address) + " is not a member of \"" +
            board.league.name + "\" (revision " + std::to_string(board.league.revision) +
            "): this board sends no packets";
    return error::kIllegalFunctionCall;
  }
  // Every board would refuse a packet signed by another key than the league file lists.
  if (self->publicKey != PublicKeyOf(board.secretKey)) {
    fault = "league.key is not the key the league file lists for " +
            FormatFtnAddress(board.settings.address) +
            ": send the keeper the line of \"qleague key\" and install the league file the "
            "keeper publishes; nothing was sent";
    return error::kIllegalFunctionCall;
  }
  ScorePacket packet;
  packet.league = board.league.name;
  packet.board = board.settings.address;
  packet.day = leagueDay;
  packet.revision = NextRevision(board);
  packet.version = board.league.packetVersion;
  packet.filesDigest = GameFilesDigest(board.directory);
  if (packet.filesDigest.empty()) {
    fault = "the house legends murder1.leg and murder2.leg cannot be read";
    return error::kFileNotFound;
  }
  if (const int error = ReadBoardScores(board.directory, packet.detectives); error != 0) {
    fault = "user.qlr cannot be read: " + ErrorReport(error);
    return error;
  }
  if (packet.version >= 2) {
    for (const auto& [address, latest] : LatestPackets(HeldPackets(board)))
      if (address != packet.board)
        packet.holdings.push_back(Holding{address, latest.day, latest.revision});
  }
  const std::string bytes = SignedPacket(packet, board.secretKey);
  if (const int error = HoldPacket(board, packet, bytes); error != 0) {
    fault = "the packet cannot be held: " + ErrorReport(error);
    return error;
  }
  const auto targets = PassOnTargets(board.league, packet.board, packet.board);
  if (const int error = CopyTo(board, targets, PacketFileName(packet), bytes); error != 0) {
    fault = "a neighbour's copy cannot be written: " + ErrorReport(error);
    return error;
  }
  LogLine(board, clock,
          "wrote " + PacketFileName(packet) + " (day " + packet.day + " revision " +
              std::to_string(packet.revision) + ", " + DetectiveCount(packet) + ")");
  return 0;
}

std::string PacketNotDue(const LeagueBoard& board, const std::string& leagueDay, const Clock& clock,
                         long leastSeconds) {
  std::vector<DetectiveScore> scores;
  if (ReadBoardScores(board.directory, scores) != 0) return "";  // the send says what failed
  const auto latest = LatestPackets(HeldPackets(board));
  const auto own = latest.find(board.settings.address);
  if (own != latest.end() && own->second.day == leagueDay && own->second.detectives == scores)
    return "the scores are those of the latest packet";
  std::string text;
  ReadTextFile(board.directory.LeagueSent(), text);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const auto sent = ParseReplayDate(text);
  if (!sent) return "";
  auto seconds = [](const ClockReading& r) {
    return DayNumber(DayText(r)) * 86400L + r.hour * 3600L + r.minute * 60L + r.second;
  };
  const long since = seconds(clock.Now()) - seconds(*sent);
  if (since >= 0 && since < leastSeconds)
    return "the last packet after a visit was written at " + text + ", less than " +
           std::to_string(leastSeconds / 60) + " minutes ago";
  return "";
}

void NoteVisitPacket(const LeagueBoard& board, const Clock& clock) {
  RewriteFile(board.directory.LeagueSent(), ReplayDateText(clock.Now()) + "\n", Durability::Scratch);
}

std::string OutgoingFolder(const LeagueBoard& board, const FtnAddress& member) {
  return board.directory.LeagueOutgoing(AddressFileTag(member));
}

int CopyTo(const LeagueBoard& board, const std::vector<FtnAddress>& targets,
           const std::string& name, const std::string& bytes) {
  // The copies are one file with a name in each neighbour's folder (the mailer deletes only its
  // own name once sent), so a hub passing packets to twenty boards writes each packet once. The
  // held packet stays a file of its own: nothing done to a copy on its way can reach it.
  std::string first;
  for (const FtnAddress& target : targets) {
    const std::string folder = OutgoingFolder(board, target);
    if (const int error = MakeDirectories(folder); error != 0) return error;
    const std::string path = folder + "/" + name;
    // A copy lost in a crash is sent again on request (the holdings); the held packet is
    // flushed, the copies need not wait for the disk.
    const int error = first.empty() ? RewriteOwnFile(path, bytes, Durability::Scratch)
                                    : LinkOrWriteOwnFile(first, path, bytes);
    if (error != 0) return error;
    if (first.empty()) first = path;
  }
  return 0;
}

int AttachOutgoing(const LeagueBoard& board, const Clock& clock) {
  int added = 0;
  // Every folder of copies, the members' and those of a board the league file no longer lists
  // (the league file that told it so waits there).
  std::vector<std::string> tags;
  ListFolders(board.directory.LeagueOutgoing(), tags);
  for (const std::string& tag : tags) {
    const auto address = AddressOfFileTag(tag);
    if (!address || *address == board.settings.address) continue;
    if (LineSignalRaised()) break;
    const FtnAddress member{*address};
    std::vector<std::string> names;
    const std::string folder = OutgoingFolder(board, member);
    if (ListFiles(folder, names) != 0 || names.empty()) continue;
    const std::string absolute = AbsolutePath(folder);
    const std::string stem =
        OutboundStem(board.settings.outbound, board.settings.address.zone, member);
    const size_t slash = stem.rfind('/');
    MakeDirectories(stem.substr(0, slash));
    // The busy flag is ours while we write; a mailer's means a session with that member.
    if (!TakeBusyFlag(stem)) {
      LogLine(board, clock, FormatFtnAddress(member) + " is busy; its packets wait");
      continue;
    }
    // Neither the read nor the append waits: a flow file that is no regular file (a FIFO) is
    // refused at once, and the flag is never held across a wait.
    std::string flow;
    if (const int error = ReadTextFile(stem + ".flo", flow, kMostFlowFileBytes);
        error != 0 && error != error::kFileNotFound) {
      ReleaseBusyFlag(stem);
      LogLine(board, clock,
              "flow file " + stem + ".flo cannot be read: " + ErrorReport(error) +
                  "; its packets wait");
      continue;
    }
    std::string lines;
    for (const std::string& name : names) {
      const std::string path = absolute + "/" + name;
      if (!FlowFileNames(flow, path)) lines += "^" + path + "\n";
    }
    int error = 0;
    if (!lines.empty()) {
      if (!flow.empty() && flow.back() != '\n') lines.insert(0, "\n");
      error = AppendToRegularFile(stem + ".flo", lines);
    }
    ReleaseBusyFlag(stem);
    if (error != 0) {
      LogLine(board, clock, "flow file " + stem + ".flo cannot be written: " + ErrorReport(error));
      continue;
    }
    if (!lines.empty()) ++added;
  }
  return added;
}

}  // namespace quill::league
