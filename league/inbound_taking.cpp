#include "league/inbound_taking.h"

#include <algorithm>
#include <regex>

#include "league/busy_flag.h"
#include "league/packet_sending.h"
#include "league/packet_store.h"
#include "league/route_change.h"
#include "league/routes.h"
#include "league/score_packet.h"
#include "league/signed_text.h"
#include "league/signing.h"
#include "platform/directories.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/sha256.h"
#include "platform/signals.h"

namespace quill::league {
namespace {

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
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
  return AddressBusy(OutboundStem(board.settings.outbound, board.settings.address.zone, *address));
}

// One league file or packet found in the inbound (or waiting in league/early/).
struct Arrival {
  std::string path;
  std::string name;
  std::string bytes;
  std::optional<PacketReading> reading;
  std::string fault;
};

class Taking {
 public:
  Taking(LeagueBoard& board, const std::string& leagueDay, const Clock& clock)
      : board_(board), leagueDay_(leagueDay), clock_(clock) {}

  void Refuse(const Arrival& arrival, const std::string& why) {
    MakeDirectories(board_.directory.LeagueRefused());
    std::string target = board_.directory.LeagueRefused(arrival.name);
    for (int n = 1; MoveFileNoReplace(arrival.path, target) == error::kFileAlreadyExists; ++n)
      target = board_.directory.LeagueRefused(arrival.name + "." + std::to_string(n));
    LogLine(board_, clock_, "refused " + arrival.name + ": " + why);
    ++count.refused;
  }

  // A file of a newer version than this program reads: the league is moving on without this
  // board. Besides the refusal's log line, league/newer keeps the latest such news for status.
  void NoteNewer(const Arrival& arrival, const std::string& kind, long version) {
    RewriteFile(board_.directory.LeagueNewer(),
                "a newer " + kind + " version (" + std::to_string(version) + ") arrived on " +
                    leagueDay_ + ": " + arrival.name + "\n",
                Durability::Scratch);
  }

  void TakeLeagueFile(const Arrival& arrival) {
    std::string fault;
    const auto next = ReadLeagueFile(arrival.bytes, fault);
    if (const auto newer = NewerLeagueFileVersion(arrival.bytes))
      NoteNewer(arrival, "league file", *newer);
    if (!next) return Refuse(arrival, "not a league file: " + fault);
    if (arrival.bytes == board_.leagueText) {
      DeleteFile(arrival.path);
      LogLine(board_, clock_, "league file " + arrival.name + " already installed");
      return;
    }
    if (!MayReplace(board_.league, *next, fault)) return Refuse(arrival, fault);
    // Before the new routes hold: what waits for a neighbour they drop goes their way (written
    // again, the same copies, should the install fail or be cut short).
    PassOnStranded(board_, board_.league, *next, clock_);
    if (const int error = RewriteFile(board_.directory.LeagueFile(), arrival.bytes); error != 0) {
      LogLine(board_, clock_,
              "league file " + arrival.name + " cannot be installed: " + ErrorReport(error) +
                  ", left in the inbound");
      return;
    }
    DeleteFile(arrival.path);
    const LeagueFile held = std::move(board_.league);
    board_.league = *next;
    board_.leagueText = arrival.bytes;
    const std::string name = LeagueFileName(next->revision);
    // Whoever published it (the keeper, or a co-keeper from any board), it goes on to every
    // neighbour: the copy that comes back is already installed, and nobody is left out.
    const auto targets =
        LeagueFileTargets(held, *next, board_.settings.address, board_.settings.address);
    if (const int error = CopyTo(board_, targets, name, arrival.bytes); error != 0)
      LogLine(board_, clock_, "cannot pass " + name + " on: " + ErrorReport(error));
    LogLine(board_, clock_,
            "installed league file revision " + std::to_string(next->revision) + " (" +
                std::to_string(next->members.size()) + " members)" +
                (next->FindMember(board_.settings.address) == nullptr
                     ? "; this board is no longer a member and sends no packets"
                     : ""));
    ++count.leagueFiles;
  }

  void TakePacket(const Arrival& arrival, bool early) {
    if (const auto newer = NewerPacketVersion(arrival.bytes)) NoteNewer(arrival, "packet", *newer);
    if (!arrival.reading) return Refuse(arrival, "not a score packet: " + arrival.fault);
    const ScorePacket& packet = arrival.reading->packet;
    const std::string from = FormatFtnAddress(packet.board);
    if (packet.league != board_.league.name)
      return Refuse(arrival, "from another league (\"" + packet.league + "\")");
    const Member* member = board_.league.FindMember(packet.board);
    if (member == nullptr) return Refuse(arrival, "from an unknown board " + from);
    if (!SignedBy(*arrival.reading, member->publicKey))
      return Refuse(arrival, "the signature is not " + from + "'s");
    if (packet.day < board_.league.start)
      return Refuse(arrival, "day " + packet.day + " is before the league's start");
    const std::string described =
        " (" + from + " day " + packet.day + " revision " + std::to_string(packet.revision) + ")";
    if (packet.day > leagueDay_) {
      if (packet.day != DayOfNumber(DayNumber(leagueDay_) + 1))
        return Refuse(arrival, "day " + packet.day + " is more than a day after the league day " +
                                   leagueDay_);
      if (early) return;  // still waiting
      MakeDirectories(board_.directory.LeagueEarly());
      if (MoveFileNoReplace(arrival.path, board_.directory.LeagueEarly(arrival.name)) != 0)
        DeleteFile(arrival.path);  // the same packet waits there already
      LogLine(board_, clock_, "early " + arrival.name + described + ": waits for its day");
      return;
    }
    const auto held = latest_.find(packet.board);
    if (held != latest_.end() && IsLater(held->second, packet)) {
      DeleteFile(arrival.path);
      LogLine(board_, clock_,
              "dropped " + arrival.name + described + ": older than the held day " +
                  held->second.day + " revision " + std::to_string(held->second.revision));
      return;
    }
    if (held != latest_.end() && held->second.day == packet.day &&
        held->second.revision == packet.revision)
      return TakeSameRevision(arrival, described);
    if (const int error = HoldPacket(board_, packet, arrival.bytes, Durability::Scratch);
        error != 0) {
      LogLine(board_, clock_,
              "cannot hold " + arrival.name + ": " + ErrorReport(error) + ", left where it is");
      return;
    }
    heldFrom_.push_back(arrival.path);
    ++count.taken;
    latest_[packet.board] = packet;
    taken_.push_back(packet);
    PassOn(packet.board, PacketFileName(packet), arrival.bytes);
    LogLine(board_, clock_,
            "took " + arrival.name + described.substr(0, described.size() - 1) + ", " +
                DetectiveCount(packet) + ")");
  }

  // The held packet's revision again: the same bytes are a copy already held; other bytes (a
  // copy of the board's directory wrote them) are a conflict. Of the two, the packet of the lower
  // SHA-256 of its bytes counts on every board, whichever arrived first; the other is kept in
  // league/conflicts/ (named with the start of its digest) and the newcomer is passed on once.
  void TakeSameRevision(const Arrival& arrival, const std::string& described) {
    const ScorePacket& packet = arrival.reading->packet;
    std::string heldBytes;
    ReadWholeFile(HeldPath(board_, packet), heldBytes);
    const std::string arrivalDigest = Sha256Hex(arrival.bytes);
    const std::string name = ConflictFileName(packet, arrivalDigest);
    if (heldBytes == arrival.bytes || CheckRegularFile(ConflictPath(name)) == 0) {
      DeleteFile(arrival.path);
      LogLine(board_, clock_, "already held " + arrival.name + described);
      return;
    }
    MakeDirectories(board_.directory.LeagueConflicts());
    const std::string heldDigest = Sha256Hex(heldBytes);
    const bool arrivalCounts = arrivalDigest < heldDigest;
    if (arrivalCounts) {
      // The held packet steps aside before the newcomer takes its place: a crash between the two
      // leaves both packets kept, and the next arrival of either settles it again.
      if (RewriteFile(ConflictPath(ConflictFileName(packet, heldDigest)), heldBytes) != 0 ||
          RewriteFile(HeldPath(board_, packet), arrival.bytes) != 0)
        return;
    } else if (RewriteFile(ConflictPath(name), arrival.bytes) != 0) {
      return;
    }
    DeleteFile(arrival.path);
    // Back toward the board too, with the packet held before: the boards that way may hold
    // either of the two (the board itself its own) and must see both to count the same.
    const auto toward = Toward(board_.league, board_.settings.address, packet.board);
    PassOn(packet.board, name, arrival.bytes, toward);
    if (toward) CopyTo(board_, {*toward}, ConflictFileName(packet, heldDigest), heldBytes);
    LogLine(board_, clock_,
            "conflict " + arrival.name + described +
                ": two packets of that revision with other bytes; the one of the lower digest (" +
                (arrivalCounts ? arrivalDigest : heldDigest).substr(0, 8) +
                ") counts, the other is kept in league/conflicts; passed on");
  }

  std::string ConflictPath(const std::string& name) const {
    return board_.directory.LeagueConflicts(name);
  }

  // Sends a held packet again toward a board whose packet shows it lacks it (an older one or
  // none of that board) while holding one this board held, and passed its way, after it: what
  // went that way first was lost (a hub dropped or altered it). Each packet showing the lack
  // asks once; a packet written before the lacking one could arrive shows nothing held after it.
  void ResendToLacking() {
    if (taken_.empty()) return;
    const std::map<std::string, size_t> arrivals = ArrivalOrder(board_);
    const FtnAddress& self = board_.settings.address;
    std::map<FtnAddress, std::vector<FtnAddress>> routes;  // by origin
    auto passesToward = [&](const FtnAddress& origin, const FtnAddress& neighbour) {
      auto found = routes.find(origin);
      if (found == routes.end())
        found = routes.emplace(origin, PassOnTargets(board_.league, self, origin)).first;
      return std::find(found->second.begin(), found->second.end(), neighbour) !=
             found->second.end();
    };
    auto arrival = [&arrivals](const ScorePacket& packet) -> std::optional<size_t> {
      const auto found = arrivals.find(PacketFileName(packet));
      if (found == arrivals.end()) return std::nullopt;
      return found->second;
    };
    for (const ScorePacket& packet : taken_) {
      if (packet.version < 2) continue;  // a version 1 packet says nothing of its holdings
      const auto toward = Toward(board_.league, self, packet.board);
      if (!toward) continue;
      // The last arrival here that the packet's board holds, of those passed its way.
      std::map<FtnAddress, const Holding*> holds;
      std::optional<size_t> lastHeld;
      for (const Holding& h : packet.holdings) {
        holds[h.board] = &h;
        ScorePacket named;
        named.board = h.board;
        named.day = h.day;
        named.revision = h.revision;
        const auto index = arrival(named);
        if (index && (!lastHeld || *index > *lastHeld) && passesToward(h.board, *toward))
          lastHeld = index;
      }
      if (!lastHeld) continue;
      for (const auto& [address, latest] : latest_) {
        if (address == packet.board) continue;
        const auto held = holds.find(address);
        if (held != holds.end() &&
            (held->second->day > latest.day ||
             (held->second->day == latest.day && held->second->revision >= latest.revision)))
          continue;
        const auto index = arrival(latest);
        if (!index || *index > *lastHeld || !passesToward(address, *toward)) continue;
        const std::string name = PacketFileName(latest);
        std::string bytes;
        if (ReadWholeFile(HeldPath(board_, latest), bytes) != 0) continue;
        if (CopyTo(board_, {*toward}, name, bytes) != 0) continue;
        ++count.resent;
        LogLine(board_, clock_,
                "resent " + name + " toward " + FormatFtnAddress(packet.board) +
                    ", whose packet lacks it");
      }
    }
  }

  void Run() {
    std::vector<std::string> names;
    if (const int error = ListFiles(board_.settings.inbound, names); error != 0) {
      LogLine(board_, clock_,
              "inbound " + board_.settings.inbound + " cannot be read: " + ErrorReport(error));
      return;
    }
    // League files first: packets from a member who has just joined need the new file.
    for (const std::string& name : names) {
      if (!IsLeagueFileName(name)) continue;
      if (auto arrival = Read(board_.settings.inbound, name, kMostLeagueFileBytes))
        TakeLeagueFile(*arrival);
    }
    latest_ = LatestPackets(HeldPackets(board_));
    std::vector<Arrival> arrivals;
    std::vector<std::string> early;
    ListFiles(board_.directory.LeagueEarly(), early);
    for (const std::string& name : early)
      if (auto arrival = Read(board_.directory.LeagueEarly(), name, kMostSignedTextBytes))
        arrivals.push_back(std::move(*arrival));
    const size_t earlyCount = arrivals.size();
    for (const std::string& name : names) {
      if (!IsPacketFileName(name) || SenderBusy(board_, name)) continue;
      if (auto arrival = Read(board_.settings.inbound, name, kMostSignedTextBytes))
        arrivals.push_back(std::move(*arrival));
    }
    for (size_t i = 0; i < arrivals.size(); ++i) {
      std::string fault;
      arrivals[i].reading = ReadPacket(arrivals[i].bytes, fault);
      arrivals[i].fault = fault;
    }
    // Each board's packets oldest first, so a late packet is taken before the one that follows it.
    std::vector<size_t> order(arrivals.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      const auto& ra = arrivals[a].reading;
      const auto& rb = arrivals[b].reading;
      if (!ra || !rb) return !ra && rb;
      if (ra->packet.board != rb->packet.board) return ra->packet.board < rb->packet.board;
      return IsLater(rb->packet, ra->packet);
    });
    bool stopped = false;
    for (const size_t i : order) {
      if ((stopped = LineSignalRaised())) break;
      TakePacket(arrivals[i], i < earlyCount);
    }
    DeleteHeldArrivals();
    if (stopped) return;
    ResendToLacking();
    PruneHeld(board_, latest_, leagueDay_);
  }

  TakenCount count;

 private:
  // The packets taken were held as scratch: one flush puts them all on the disk (a flush per
  // packet waited for the disk hundreds of times a day at a hub), and only then are the files
  // they came from deleted. A crash before the flush loses nothing: those files are taken again
  // ("already held" where the held copy survived).
  void DeleteHeldArrivals() {
    if (heldFrom_.empty()) return;
    if (const int error = FlushFileSystemOf(board_.directory.LeagueHeld()); error != 0) {
      LogLine(board_, clock_,
              "the held packets cannot be flushed: " + ErrorReport(error) +
                  "; their files are left where they were");
      return;
    }
    for (const std::string& path : heldFrom_) DeleteFile(path);
  }

  // Reads a file; a file that cannot be read is refused at once.
  std::optional<Arrival> Read(const std::string& folder, const std::string& name, size_t most) {
    Arrival arrival{InFolder(folder, name), name, {}, std::nullopt, {}};
    if (const int error = ReadTextFile(arrival.path, arrival.bytes, most); error != 0) {
      Refuse(arrival, "cannot be read: " + ErrorReport(error));
      return std::nullopt;
    }
    return arrival;
  }

  void PassOn(const FtnAddress& origin, const std::string& name, const std::string& bytes,
              std::optional<FtnAddress> alsoTo = std::nullopt) {
    auto targets = PassOnTargets(board_.league, board_.settings.address, origin);
    if (alsoTo && std::find(targets.begin(), targets.end(), *alsoTo) == targets.end())
      targets.push_back(*alsoTo);
    if (const int error = CopyTo(board_, targets, name, bytes); error != 0)
      LogLine(board_, clock_, "cannot pass " + name + " on: " + ErrorReport(error));
  }

  LeagueBoard& board_;
  const std::string& leagueDay_;
  const Clock& clock_;
  std::map<FtnAddress, ScorePacket> latest_;
  std::vector<ScorePacket> taken_;
  std::vector<std::string> heldFrom_;  // the files of the packets taken, deleted once flushed
};

}  // namespace

bool IsLeagueFileName(std::string_view name) {
  static const std::regex pattern("qm-league-[0-9]{1,9}\\.q[a-z0-9]{2}(\\.[0-9]{1,4})?");
  return std::regex_match(name.begin(), name.end(), pattern);
}

std::string LeagueFileName(long revision) {
  return "qm-league-" + std::to_string(revision) + ".qlf";
}

TakenCount TakeInbound(LeagueBoard& board, const std::string& leagueDay, const Clock& clock) {
  Taking taking(board, leagueDay, clock);
  taking.Run();
  return taking.count;
}

}  // namespace quill::league
