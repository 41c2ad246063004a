/*
 * Runs a board's command on a pseudo-terminal and plays its caller. Each read of the door's output
 * goes into a SimulatedCaller, which draws it on a screen and returns answers to cursor-position
 * requests; those answers are written straight back to the door. Reading stops at the deadline,
 * when the terminal closes, or 3 s after the door last sent something. If the door is still
 * running, its watch socket in nodes/ is asked what it learned. Then the door is hung up, and the
 * bytes VANTRY.ERR gained are shown. The result is 0 only when the door kept running, answered on
 * its socket with a link other than "local", logged nothing, and the directory was writable.
 */
#include "setup/door_check.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <thread>

#include "gamedir/game_directory.h"
#include "platform/access_check.h"
#include "platform/cp437.h"
#include "platform/directories.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/pty_session.h"
#include "platform/watch_client.h"
#include "platform/watch_protocol.h"
#include "platform/watch_server.h"

namespace quill {
namespace {

// A door that has sent nothing for this long waits for its caller: its first question.
constexpr int kQuietMillis = 3000;
// Each read waits at most this long; it is also the step of the wait for an ending door, 5000 /
// 100 = 50 steps.
constexpr int kReadMillis = 100;
// How long a node socket may take to answer the query before the next socket is tried.
constexpr int kAnswerMillis = 2000;
constexpr int kHangUpSeconds = 15;
constexpr int kEndingMillis = 5000;
// Looked up relative to the working directory, which is the game directory, with any case
// accepted.
constexpr char kErrorLog[] = "VANTRY.ERR";

// Splits ANSI parameters at ';' and keeps only the digits of each part, so "?25" gives 25 and an
// empty part gives 0. The result always has at least one element ("" gives {0}), so callers may
// read n[0]. Each value stops at 100000, so value * 10 never overflows an int.
std::vector<int> Numbers(const std::string& parameters) {
  std::vector<int> numbers;
  size_t start = 0;
  for (;;) {
    const size_t end = parameters.find(';', start);
    const std::string part = parameters.substr(start, end - start);
    int value = 0;
    for (char c : part) {
      if (c >= '0' && c <= '9') value = std::min(value * 10 + (c - '0'), 100000);
    }
    numbers.push_back(value);
    if (end == std::string::npos) return numbers;
    start = end + 1;
  }
}

// The node's socket a door made since `before`: the checked door's, where it offers one.
std::optional<watch::NodeSummary> AskCheckedDoor(const GameDirectory& game,
                                                 const std::set<std::string>& before,
                                                 long processId) {
  // Sockets are looked for only in a nodes/ folder that NodesFolderState reports as Ours; its
  // error number is not used.
  int error = 0;
  if (NodesFolderState(game.Folder(), error) != NodesFolder::Ours) return std::nullopt;
  std::vector<NodeSocket> sockets = FindNodeSockets(game.Folder());
  // The door's own process first (a wrapper that execs keeps it), else any socket that is new.
  std::stable_partition(sockets.begin(), sockets.end(),
                        [processId](const NodeSocket& s) { return s.processId == processId; });
  for (const NodeSocket& socket : sockets) {
    // A socket that existed before the door started belongs to another running door, unless the
    // checked door's own process made it.
    if (socket.processId != processId && before.count(socket.path) != 0) continue;
    const NodeConnection connection = ConnectToNode(socket.path);
    if (connection.descriptor < 0) continue;
    std::optional<watch::NodeSummary> summary;
    bool closed = false;
    // A connection that fails to send, gets no answer within 2 s, or answers with anything but a
    // kNode packet leaves the summary empty, and the next socket is tried.
    if (SendToNode(connection.descriptor, watch::Packet(watch::kQuery))) {
      if (const auto answer = ReceiveFromNode(connection.descriptor, kAnswerMillis, closed)) {
        const auto message = watch::ReadPacket(*answer);
        if (message && message->type == watch::kNode) summary = watch::ReadNode(message->payload);
      }
    }
    // Each connection is closed before its summary is returned or the next socket is tried.
    CloseNode(connection.descriptor);
    if (summary) return summary;
  }
  return std::nullopt;
}

// The snapshot taken before the door starts, so that AskCheckedDoor can tell the door's new socket
// from sockets already there.
std::set<std::string> NodeSocketPaths(const GameDirectory& game) {
  std::set<std::string> paths;
  int error = 0;
  if (NodesFolderState(game.Folder(), error) != NodesFolder::Ours) return paths;
  for (const NodeSocket& socket : FindNodeSockets(game.Folder())) paths.insert(socket.path);
  return paths;
}

// Gives "" when there is no log. RunDoorCheck compares sizes before and after the run, so only the
// bytes the door appends are reported.
std::string ErrorLog() {
  std::string log;
  if (FileExistsNoCase(kErrorLog)) ReadWholeFile(ResolvePath(kErrorLog), log);
  return log;
}

// The first line of the configuration among the command's arguments: the drop file it names.
std::string ConfiguredDropFile(const std::vector<std::string>& command) {
  // Starts after the program itself. The first argument that names an existing, readable file that
  // is neither a folder nor executable is taken as the configuration. Its text up to the first CR
  // or LF is reported; a file with no line break is reported whole.
  for (size_t i = 1; i < command.size(); ++i) {
    std::string text;
    if (!FileExistsNoCase(command[i]) || IsDirectory(command[i]) || IsExecutable(command[i]) ||
        ReadWholeFile(ResolvePath(command[i]), text) != 0)
      continue;
    const size_t end = text.find_first_of("\r\n");
    return command[i] + " names the drop file " + text.substr(0, end);
  }
  return "";
}

}  // namespace

// Both sizes are at least 1, so rows_ - 1 and columns_ - 1 are valid clamp limits. The screen
// starts all blanks.
SimulatedCaller::SimulatedCaller(int columns, int rows)
    : columns_(std::max(columns, 1)),
      rows_(std::max(rows, 1)),
      screen_(static_cast<size_t>(rows_), std::string(static_cast<size_t>(columns_), ' ')) {}

// On the bottom row a line feed scrolls: the top row is dropped, a blank row is appended, and row_
// stays where it is.
void SimulatedCaller::LineFeed() {
  if (row_ + 1 < rows_) {
    ++row_;
    return;
  }
  screen_.erase(screen_.begin());
  screen_.emplace_back(static_cast<size_t>(columns_), ' ');
}

// column_ may equal columns_ after a glyph lands in the last column, and the wrap waits for the
// next glyph. On 80 columns, a glyph at column 79 leaves column_ at 80, and the next glyph goes to
// column 0 of the next row.
void SimulatedCaller::Put(char glyph) {
  // A glyph after the last column goes to the next line's first, as a terminal's wrap does.
  if (column_ >= columns_) {
    column_ = 0;
    LineFeed();
  }
  screen_[static_cast<size_t>(row_)][static_cast<size_t>(column_)] = glyph;
  ++column_;
}

std::string SimulatedCaller::Control(char final, const std::string& parameters) {
  const std::vector<int> n = Numbers(parameters);
  // A missing or zero count means one, so ESC[A moves up one row.
  const int count = std::max(n[0], 1);
  const auto clampCursor = [this] {
    row_ = std::clamp(row_, 0, rows_ - 1);
    column_ = std::clamp(column_, 0, columns_ - 1);
  };
  std::string& line = screen_[static_cast<size_t>(std::min(row_, rows_ - 1))];
  // A pending wrap (column_ == columns_) counts as the last column for erasing.
  const size_t from = static_cast<size_t>(std::min(column_, columns_ - 1));
  switch (final) {
    case 'H':
    case 'f':
      // Positions are 1-based, with 0 or a missing value taken as 1: ESC[5;10H puts the cursor at
      // row 4, column 9. Clamping makes ESC[999;999H land on the bottom-right cell.
      row_ = std::max(n[0], 1) - 1;
      column_ = (n.size() > 1 ? std::max(n[1], 1) : 1) - 1;
      clampCursor();
      break;
    case 'A': row_ -= count; clampCursor(); break;
    case 'B': row_ += count; clampCursor(); break;
    case 'C': column_ += count; clampCursor(); break;
    // Moves left from the last column when a wrap is pending: at column_ 80 on 80 columns, ESC[2D
    // gives 77.
    case 'D': column_ = std::min(column_, columns_ - 1) - count; clampCursor(); break;
    case 'J':
      // ESC[2J blanks every row and leaves the cursor where it is. Any other parameter blanks from
      // the cursor to the end of the screen.
      if (n[0] == 2) {
        for (std::string& each : screen_) each.assign(static_cast<size_t>(columns_), ' ');
      } else {
        // Blanks are written in place of the rest of the row, so every row stays columns_ long.
        line.replace(from, std::string::npos, line.size() - from, ' ');
        for (size_t r = static_cast<size_t>(row_) + 1; r < screen_.size(); ++r)
          screen_[r].assign(static_cast<size_t>(columns_), ' ');
      }
      break;
    case 'K':
      if (n[0] == 2) line.assign(static_cast<size_t>(columns_), ' ');
      else line.replace(from, std::string::npos, line.size() - from, ' ');
      break;
    case 'n':
      // Only ESC[6n gets an answer: the 1-based cursor position. After ESC[999;999H on an 80x25
      // caller it is ESC[25;80R, which is how the door learns the caller's screen size.
      if (n[0] == 6) {
        return "\x1b[" + std::to_string(std::min(row_, rows_ - 1) + 1) + ";" +
               std::to_string(std::min(column_, columns_ - 1) + 1) + "R";
      }
      break;
    default:  // colours and modes change nothing the check looks at
      break;
  }
  return "";
}

// A three-state parser. parameters_ and state_ persist between calls, so a sequence split across
// two reads is still understood.
std::string SimulatedCaller::Receive(std::string_view bytes) {
  std::string answers;
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    switch (state_) {
      case State::kText:
        if (code == 0x1B) {
          state_ = State::kEscape;
        } else if (code == '\r') {
          column_ = 0;
        } else if (code == '\n') {
          LineFeed();
        } else if (code == '\b') {
          // Backspace counts a pending wrap as the last column and stops at column 0: from 80 on
          // 80 columns it goes to 78.
          column_ = std::max(std::min(column_, columns_ - 1) - 1, 0);
        } else if (code == '\t') {
          // A tab goes to the next multiple of 8, capped at the last column: from 5 to 8, and from
          // 77 to 79 on 80 columns.
          column_ = std::min((column_ / 8 + 1) * 8, columns_ - 1);
        } else if (code >= 0x20 && code != 0x7F) {
          Put(byte);
        }
        break;
      case State::kEscape:
        // ESC followed by anything but '[' is dropped together with that byte.
        state_ = code == '[' ? State::kControl : State::kText;
        parameters_.clear();
        break;
      case State::kControl:
        // A byte from 0x40 to 0x7E ends the sequence. Every byte before it, including '?',
        // collects as parameters.
        if (code >= 0x40 && code <= 0x7E) {
          answers += Control(byte, parameters_);
          state_ = State::kText;
        } else {
          parameters_ += byte;
        }
        break;
    }
  }
  return answers;
}

// Blank rows are left out entirely, so the lines do not keep their rows' positions. Each line is
// converted from code page 437 to UTF-8.
std::vector<std::string> SimulatedCaller::ScreenLines() const {
  std::vector<std::string> lines;
  for (const std::string& row : screen_) {
    const size_t end = row.find_last_not_of(' ');
    if (end != std::string::npos) lines.push_back(Cp437ToUtf8(row.substr(0, end + 1)));
  }
  return lines;
}

int RunDoorCheck(const DoorCheck& check, std::ostream& out) {
  std::string shown;
  for (const std::string& word : check.command) shown += (shown.empty() ? "" : " ") + word;
  out << "Running " << shown << "\n  in " << AbsolutePath(".") << " on a pseudo-terminal of "
      << check.columns << "x" << check.rows << ", for a caller whose ANSI terminal (code page "
      << "437) is " << check.callerColumns << "x" << check.callerRows << ".\n";
  // Names the drop file the configuration expects, so a wrong path shows even when the door fails.
  if (const std::string configured = ConfiguredDropFile(check.command); !configured.empty())
    out << configured << "\n";
  // A game directory the board's user cannot write (made by root, say) fails in silence: the door
  // cannot even write VANTRY.ERR. The check runs as that user, so it can say so first.
  const std::string here = AbsolutePath(".");
  // The run goes ahead even when the directory is not writable. The check still fails at the end.
  const bool writable = CanWrite(here);
  if (!writable) {
    const std::string user = CurrentUserName().empty() ? "this user" : CurrentUserName();
    out << "PROBLEM: the game directory " << here << " belongs to " << OwnerName(here)
        << " and cannot be written by " << user
        << ", who runs this check as the board runs the door: the door can write none of its "
           "files, not even VANTRY.ERR, and ends without a word. Give it to " << user
        << ": chown -R " << user << " " << here << "\n";
  }
  // Taken before the door starts, so only what this run appends to VANTRY.ERR is shown.
  const size_t logBefore = ErrorLog().size();
  // The door runs in the working directory: the game directory whose nodes/ it offers itself in.
  const GameDirectory game;
  const std::set<std::string> socketsBefore = NodeSocketPaths(game);

  PtySession door;
  // When the door cannot be started there is nothing to hang up, so the check ends here.
  if (const std::string why = door.Start(check.command, check.columns, check.rows); !why.empty()) {
    out << "FAILED: " << why << "\n";
    return 1;
  }
  SimulatedCaller caller(check.callerColumns, check.callerRows);
  using Steady = std::chrono::steady_clock;
  const auto deadline = Steady::now() + std::chrono::seconds(check.waitSeconds);
  auto lastSent = Steady::now();
  bool sentAnything = false;
  bool open = true;
  while (Steady::now() < deadline) {
    std::string bytes;
    open = door.Read(bytes, kReadMillis);
    if (!bytes.empty()) {
      // The caller's answers, which may be empty, go back at once: a door waiting on its ESC[6n
      // probe gets the reply before the next read.
      door.Write(caller.Receive(bytes));
      lastSent = Steady::now();
      sentAnything = true;
      continue;  // all the door sent is read, up to its last words when it ends
    }
    if (!open || !door.Running()) break;
    // The quiet spell counts only after the door has sent something. A door that stays silent runs
    // until the deadline. For example, a prompt at 1 s followed by silence ends the loop at about
    // 4 s.
    if (sentAnything && Steady::now() - lastSent > std::chrono::milliseconds(kQuietMillis)) break;
  }

  // A door that closed its terminal is ending: give it a moment to be gone.
  for (int wait = 0; !open && wait < kEndingMillis / kReadMillis && door.Running(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(kReadMillis));
  // A door still running here has reached its first question. One that has ended fails the check.
  bool good = door.Running();
  if (good) {
    // The door's process id lets a wrapper that execs the door still be matched to its socket.
    const std::optional<watch::NodeSummary> summary =
        AskCheckedDoor(game, socketsBefore, door.ProcessId());
    if (!summary) {
      out << "The door runs but did not answer on its watch socket (nodes/).\n";
      good = false;
    } else {
      out << "What the door learned:\n"
          << "  caller      " << Cp437ToUtf8(summary->caller) << " on node " << summary->node
          << "\n"
          << "  minutes     " << summary->minutesLeft << " left\n";
      if (summary->terminal == "local") {
        out << "  link        a local session at the sysop's terminal\n"
            << "PROBLEM: the door took this for the sysop's own session (a drop file that says "
               "port 0, comm type 0 or a local logon, with DOOR_LINK unset): a board's caller "
               "would get the sysop's console. Set DOOR_LINK (stdio for a board that runs doors "
               "on a pseudo-terminal).\n";
        good = false;
      } else {
        out << "  link        the caller's line\n"
            << "  terminal    " << summary->terminal << "\n";
      }
    }
  }
  out << "What the caller saw:\n";
  for (const std::string& line : caller.ScreenLines()) out << "  | " << line << "\n";
  // Read before HangUp, which ends the door either way.
  const bool endedByItself = !door.Running();
  const int status = door.HangUp(kHangUpSeconds);
  if (endedByItself) {
    out << "The door ended by itself with status " << status
        << ", before its first question.\n";
    good = false;
  } else {
    out << "The line was then dropped; the door ended with status " << status << ".\n";
  }
  const std::string log = ErrorLog();
  // Only the appended part is printed. It is split at LF, a trailing CR is removed from each line,
  // and empty lines are skipped.
  if (log.size() > logBefore) {
    out << "The door logged in VANTRY.ERR:\n";
    std::string added = log.substr(logBefore);
    size_t start = 0;
    while (start < added.size()) {
      size_t end = added.find('\n', start);
      if (end == std::string::npos) end = added.size();
      std::string line = added.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) out << "  " << Cp437ToUtf8(line) << "\n";
      start = end + 1;
    }
    good = false;
  } else {
    out << "Nothing was logged in VANTRY.ERR.\n";
  }
  // An unwritable game directory fails the check even if everything else went well.
  good = good && writable;
  out << (good ? "The recipe works.\n" : "The recipe does not work as it stands.\n");
  return good ? 0 : 1;
}

}  // namespace quill
