#include "qsysop/watch.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console_model.h"
#include "platform/cp437.h"
#include "platform/descriptors.h"
#include "platform/errors.h"
#include "platform/local_terminal.h"
#include "platform/sysop_terminal.h"
#include "platform/text.h"
#include "platform/wait.h"
#include "platform/watch_client.h"
#include "platform/watch_protocol.h"
#include "platform/watch_server.h"
#include "qsysop/exit_status.h"

namespace quill::qsysop {
namespace {

// Ctrl-]: leaves the node (as telnet's escape key), the call goes on.
constexpr int kDetachKey = 0x1D;
// How long the doors together may take to answer the list's question.
constexpr int kAnswerMillis = 2000;

// A node's socket and its summary; no summary when the door did not answer (stopped, or too busy
// to take another connection).
struct RunningNode {
  NodeSocket socket;
  std::optional<watch::NodeSummary> summary;
};

// Asks every node's socket for its summary, all at once, so that doors that do not answer cost
// one wait together; sockets without a door behind them are removed. An empty list when the
// nodes' folder is missing or cannot be trusted (`folder` says which, `error` its error number).
std::vector<RunningNode> RunningNodes(const GameDirectory& directory, NodesFolder& folder,
                                      int& error) {
  std::vector<RunningNode> nodes;
  folder = NodesFolderState(directory.Folder(), error);
  if (folder != NodesFolder::Ours) return nodes;
  std::vector<int> descriptors;
  for (const NodeSocket& socket : FindNodeSockets(directory.Folder())) {
    const NodeConnection connection = ConnectToNode(socket.path);
    if (connection.stale) RemoveStaleSocket(socket.path);
    if (connection.descriptor < 0 && !connection.busy) continue;
    int descriptor = connection.descriptor;
    if (descriptor >= 0 && !SendToNode(descriptor, watch::Packet(watch::kQuery))) {
      CloseNode(descriptor);
      continue;  // the door ended just now
    }
    nodes.push_back(RunningNode{socket, std::nullopt});
    descriptors.push_back(descriptor);
  }
  const RealClock clock;
  const std::int64_t deadline = clock.MonotonicMillis() + kAnswerMillis;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (descriptors[i] < 0) continue;
    bool closed = false;
    const std::int64_t left = std::max<std::int64_t>(0, deadline - clock.MonotonicMillis());
    const std::optional<std::string> answer =
        ReceiveFromNode(descriptors[i], static_cast<int>(left), closed);
    CloseNode(descriptors[i]);
    std::optional<watch::Message> message;
    if (answer) message = watch::ReadPacket(*answer);
    if (message && message->type == watch::kNode)
      nodes[i].summary = watch::ReadNode(message->payload);
  }
  return nodes;
}

// A code page 437 text cut or padded to `width` characters, as UTF-8.
std::string Column(const std::string& text, std::size_t width) {
  std::string cut(BlanksTrimmed(text).substr(0, width));
  cut.resize(width, ' ');
  return Cp437ToUtf8(cut);
}

std::string IdleText(std::uint32_t seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
  return text;
}

// A nodes/ folder that is not this user's is never used: nothing can be watched.
bool FolderRefused(NodesFolder folder, int error, std::ostream& err) {
  if (folder == NodesFolder::Foreign) {
    err << "qsysop watch: " << kNodesFolder << " is not a folder of this user";
  } else if (folder == NodesFolder::Unreadable) {
    err << "qsysop watch: cannot look at " << kNodesFolder << ": " << ErrorReport(error);
  } else {
    return false;
  }
  err << "; no node can be watched from here\n";
  return true;
}

// Copies the received screen into the model the terminal mirrors, ringing new bells.
void ShowScreen(const watch::Screen& screen, std::uint16_t& bellsHeard, ConsoleModel& model) {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell cell = screen.cells[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
      model.PutCell(row, column, cell.character, cell.attribute);
    }
  model.MoveCursor(screen.cursorRow, screen.cursorColumn);
  model.SetCursorVisible(screen.cursorVisible);
  for (; bellsHeard != screen.bells; ++bellsHeard) model.Bell();
}

enum class WatchEnd { kDetached, kCallEnded, kBadData, kTerminalGone };

// Follows the node until the sysop leaves or the call ends; `endReason` gets why the door said
// the call ended, if it said so.
WatchEnd Watch(int descriptor, LocalTerminal& terminal, std::string& endReason) {
  watch::Screen screen;
  ConsoleModel model;
  std::uint16_t bellsHeard = 0;
  bool first = true;
  PollInputWait wait;
  for (;;) {
    bool closed = false;
    bool changed = false;
    while (std::optional<std::string> packet = ReceiveFromNode(descriptor, 0, closed)) {
      const std::optional<watch::Message> message = watch::ReadPacket(*packet);
      if (message && message->type == watch::kEnd) {
        const std::optional<std::string> reason = watch::ReadEnd(message->payload);
        if (!reason) return WatchEnd::kBadData;
        endReason = *reason;
        continue;
      }
      if (!message || message->type != watch::kScreen || !watch::ApplyScreen(message->payload, screen))
        return WatchEnd::kBadData;
      if (first) bellsHeard = screen.bells;  // bells rung before the attach are not rung again
      first = false;
      changed = true;
    }
    if (closed) return WatchEnd::kCallEnded;
    if (changed) {
      ShowScreen(screen, bellsHeard, model);
      terminal.Present(model);
    }
    // A terminal gone without a SIGHUP reports its hang-up to every poll: the watch ends.
    if (DescriptorHungUp(terminal.Descriptor())) return WatchEnd::kTerminalGone;
    while (const int key = terminal.PollKey()) {
      if (key == kDetachKey) return WatchEnd::kDetached;
      if (!SendToNode(descriptor, watch::KeyPacket(key))) return WatchEnd::kCallEnded;
    }
    wait.WaitForInput(descriptor, terminal.Descriptor(), {}, 60000);
  }
}

}  // namespace

bool ParseNodeChoice(const std::string& text, NodeChoice& choice) {
  const std::size_t dot = text.find('.');
  const std::string nodeText = text.substr(0, dot);
  const std::string processText = dot == std::string::npos ? "" : text.substr(dot + 1);
  const auto whole = [](const std::string& digits, std::size_t from) {
    return digits.size() > from && digits.size() <= from + 9 &&
           digits.find_first_not_of("0123456789", from) == std::string::npos;
  };
  if (nodeText.empty() || !whole(nodeText, nodeText[0] == '-' ? 1 : 0)) return false;
  if (dot != std::string::npos && !whole(processText, 0)) return false;
  choice.node = std::stoi(nodeText);
  choice.processId = processText.empty() ? 0 : std::stol(processText);
  return true;
}

int ListNodesCommand(const GameDirectory& directory, std::ostream& out, std::ostream& err) {
  NodesFolder folder = NodesFolder::Missing;
  int error = 0;
  const std::vector<RunningNode> nodes = RunningNodes(directory, folder, error);
  if (FolderRefused(folder, error, err)) return kExitNotDone;
  if (nodes.empty()) {
    out << "No node is running.\n";
    return kExitDone;
  }
  // Each node in two lines that fit an 80-column terminal: the caller, and under him what the
  // door learned of his terminal.
  out << "Node  Process  " << Column("Caller", 25) << " " << Column("Detective", 20)
      << "  Left   Idle\n";
  for (const RunningNode& node : nodes) {
    if (!node.summary) {
      out << std::setw(4) << node.socket.node << "  " << std::setw(7) << node.socket.processId
          << "  (not answering)\n";
      continue;
    }
    const watch::NodeSummary& s = *node.summary;
    const std::string terminal = Column(s.terminal, 55);
    out << std::setw(4) << s.node << "  " << std::setw(7) << s.processId << "  "
        << Column(s.caller, 25) << " " << Column(s.detective, 20) << "  " << std::setw(4)
        << s.minutesLeft << "  " << std::setw(5) << IdleText(s.idleSeconds) << "\n"
        << std::string(15, ' ') << "Terminal: " << BlanksTrimmed(terminal) << "\n";
  }
  return kExitDone;
}

int WatchNodeCommand(const GameDirectory& directory, const NodeChoice& choice,
                     const std::string& choiceText, std::ostream& err) {
  const int node = choice.node;
  const long processId = choice.processId;
  NodesFolder folder = NodesFolder::Missing;
  int error = 0;
  const std::vector<RunningNode> nodes = RunningNodes(directory, folder, error);
  if (FolderRefused(folder, error, err)) return kExitNotDone;
  std::vector<RunningNode> matches;
  bool silent = false;
  for (const RunningNode& running : nodes) {
    const bool named =
        running.socket.node == node && (processId == 0 || running.socket.processId == processId);
    if (named && running.summary) matches.push_back(running);
    silent = silent || (named && !running.summary);
  }
  if (matches.empty()) {
    err << "qsysop watch: node " << choiceText << " "
        << (silent ? "is not answering" : "is not running") << "\n";
    return kExitNotDone;
  }
  if (matches.size() > 1) {
    err << "qsysop watch: node " << node << " runs in " << matches.size()
        << " doors; name one:\n";
    for (const RunningNode& running : matches)
      err << "  qsysop watch " << node << "." << running.summary->processId << "   ("
          << Cp437ToUtf8(BlanksTrimmed(running.summary->caller)) << ")\n";
    return kExitNotDone;
  }
  const NodeSocket& socket = matches.front().socket;
  const NodeConnection connection = ConnectToNode(socket.path);
  if (connection.descriptor < 0) {
    err << "qsysop watch: " << socket.name << ": " << ErrorReport(connection.error) << "\n";
    return kExitNotDone;
  }
  if (!SendToNode(connection.descriptor, watch::Packet(watch::kWatch))) {
    CloseNode(connection.descriptor);
    err << "qsysop watch: node " << choiceText << " has ended\n";
    return kExitNotDone;
  }
  WatchEnd end;
  std::string endReason;
  {
    std::unique_ptr<LocalTerminal> terminal = OpenMirrorTerminal();
    if (!terminal) {
      CloseNode(connection.descriptor);
      err << "qsysop watch: standard input and output must be a terminal\n";
      return kExitNotDone;
    }
    end = Watch(connection.descriptor, *terminal, endReason);
  }
  CloseNode(connection.descriptor);
  // Written past the standard output's buffer, which the terminal's library used.
  switch (end) {
    case WatchEnd::kDetached:
      PrintAfterTerminal("Left node " + std::to_string(node) + "; the call goes on.");
      return kExitDone;
    case WatchEnd::kCallEnded:
      PrintAfterTerminal("Node " + std::to_string(node) + "'s call has ended" +
                         (endReason.empty() ? "." : ": " + endReason + "."));
      return kExitDone;
    case WatchEnd::kTerminalGone:
      return kExitNotDone;  // nobody is left to read a word
    case WatchEnd::kBadData:
      err << "qsysop watch: node " << node << " sent a message this program cannot read\n";
      return kExitNotDone;
  }
  return kExitNotDone;
}

}  // namespace quill::qsysop
