#include "league/route_change.h"

#include <algorithm>
#include <optional>

#include "league/busy_flag.h"
#include "league/inbound_taking.h"
#include "league/packet_sending.h"
#include "league/routes.h"
#include "league/score_packet.h"
#include "league/signed_text.h"
#include "platform/directories.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace quill::league {
namespace {

// A flow file holding a thousand waiting copies, with room (as the attaching reads it).
constexpr size_t kMostFlowFileBytes = 1024 * 1024;

bool Contains(const std::vector<FtnAddress>& list, const FtnAddress& address) {
  return std::find(list.begin(), list.end(), address) != list.end();
}

// The board a waiting packet's name says it is of ("qm-<zone>-<net>-<node>-<point>-..."),
// conflict copies included; nothing for a league file or any other name.
std::optional<FtnAddress> PacketBoardOf(const std::string& name) {
  if (!IsPacketFileName(name)) return std::nullopt;
  size_t end = 3;
  for (int dashes = 0; dashes < 4; ++dashes) end = name.find('-', end) + 1;
  return AddressOfFileTag(name.substr(3, end - 4));
}

// The revision of a waiting league file's name ("qm-league-<revision>.q.."), or nothing.
std::optional<long> LeagueFileRevisionOf(const std::string& name) {
  if (!IsLeagueFileName(name)) return std::nullopt;
  const size_t start = std::string_view("qm-league-").size();
  return ParseCount(std::string_view(name).substr(start, name.find('.') - start), 999999999);
}

// The path a flow file's line names, without its mark ("^", "#", "~", "-", "@").
std::string_view FlowLinePath(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (!line.empty() && std::string_view("^#~-@").find(line.front()) != std::string_view::npos)
    line.remove_prefix(1);
  return line;
}

// The flow file `flow` without its lines naming `paths`; sets `changed` when one was removed.
std::string WithoutLines(const std::string& flow, const std::vector<std::string>& paths,
                         bool& changed) {
  std::string kept;
  size_t start = 0;
  while (start < flow.size()) {
    size_t end = flow.find('\n', start);
    end = end == std::string::npos ? flow.size() : end + 1;
    const std::string_view line(flow.data() + start, end - start);
    std::string_view bare = line;
    if (!bare.empty() && bare.back() == '\n') bare.remove_suffix(1);
    if (std::find(paths.begin(), paths.end(), FlowLinePath(bare)) != paths.end())
      changed = true;
    else
      kept += line;
    start = end;
  }
  return kept;
}

bool OnlyBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

int PassOnStranded(const LeagueBoard& board, const LeagueFile& held, const LeagueFile& next,
                   const Clock& clock) {
  const FtnAddress& self = board.settings.address;
  const std::vector<FtnAddress> after = PassOnTargets(next, self, self);
  int passed = 0;
  for (const FtnAddress& former : PassOnTargets(held, self, self)) {
    if (Contains(after, former)) continue;
    const std::string folder = OutgoingFolder(board, former);
    std::vector<std::string> names;
    if (ListFiles(folder, names) != 0) continue;
    int here = 0;
    for (const std::string& name : names) {
      const auto origin = PacketBoardOf(name);
      if (!origin) continue;
      // The boards the former neighbour was to reach are now reached through the neighbours the
      // new routes add for this packet; the others had their copies already.
      const std::vector<FtnAddress> before = PassOnTargets(held, self, *origin);
      std::vector<FtnAddress> added;
      for (const FtnAddress& target : PassOnTargets(next, self, *origin))
        if (!Contains(before, target)) added.push_back(target);
      std::string bytes;
      if (added.empty() || ReadWholeFile(folder + "/" + name, bytes) != 0) continue;
      if (const int error = CopyTo(board, added, name, bytes); error != 0) {
        LogLine(board, clock,
                "cannot pass " + name + " on along the new routes: " + ErrorReport(error));
        continue;
      }
      ++here;
    }
    if (here > 0)
      LogLine(board, clock,
              "passed on " + std::to_string(here) + " packets waiting for " +
                  FormatFtnAddress(former) + ", no longer a neighbour, along the new routes");
    passed += here;
  }
  return passed;
}

int ClearFormerNeighbours(const LeagueBoard& board, const Clock& clock) {
  const FtnAddress& self = board.settings.address;
  const std::vector<FtnAddress> neighbours = PassOnTargets(board.league, self, self);
  std::vector<std::string> tags;
  ListFolders(board.directory.LeagueOutgoing(), tags);
  int cleared = 0;
  for (const std::string& tag : tags) {
    const auto address = AddressOfFileTag(tag);
    if (!address || *address == self || Contains(neighbours, *address)) continue;
    const std::string folder = OutgoingFolder(board, *address);
    std::vector<std::string> names, stale;
    if (ListFiles(folder, names) != 0) continue;
    for (const std::string& name : names) {
      const auto revision = LeagueFileRevisionOf(name);
      if (PacketBoardOf(name) || (revision && *revision < board.league.revision))
        stale.push_back(name);
    }
    if (stale.empty()) continue;
    const std::string stem = OutboundStem(board.settings.outbound, self.zone, *address);
    const std::string flowPath = stem + ".flo";
    // Without a flow file the mailer knows nothing of the copies; with one, its lines go first,
    // under the address's busy flag as every writer of a flow file does.
    const bool flowKept = CheckRegularFile(flowPath) != error::kFileNotFound;
    if (flowKept) {
      if (!TakeBusyFlag(stem)) {
        LogLine(board, clock,
                FormatFtnAddress(*address) +
                    " is busy; what waits for it, no longer a neighbour, is removed later");
        continue;
      }
      std::string flow;
      int error = ReadTextFile(flowPath, flow, kMostFlowFileBytes);
      if (error == 0) {
        const std::string absolute = AbsolutePath(folder);
        std::vector<std::string> paths;
        for (const std::string& name : stale) paths.push_back(absolute + "/" + name);
        bool changed = false;
        const std::string kept = WithoutLines(flow, paths, changed);
        if (changed) error = OnlyBlank(kept) ? DeleteFile(flowPath) : RewriteFile(flowPath, kept);
      }
      ReleaseBusyFlag(stem);
      if (error != 0 && error != error::kFileNotFound) {
        LogLine(board, clock,
                "flow file " + flowPath + " cannot be cleared: " + ErrorReport(error) +
                    "; what waits for " + FormatFtnAddress(*address) + " stays");
        continue;
      }
    }
    for (const std::string& name : stale) DeleteFile(folder + "/" + name);
    LogLine(board, clock,
            "removed " + std::to_string(stale.size()) + " files waiting for " +
                FormatFtnAddress(*address) + ", no longer a neighbour" +
                (flowKept ? ", and their lines in its flow file" : ""));
    ++cleared;
  }
  return cleared;
}

}  // namespace quill::league
