// Bytes a caller's line carries for three visits, on the exact and the lean line. The real game
// runs in this process on a fresh game directory (qsetup, then daily with a fixed seed, dice
// fixed by QUILLMOOR_SEED), its caller on one end of a socket pair: a scripted caller who reads
// everything the door sends into a terminal of 24 rows (whose own colours are kept apart from
// grey on black) whenever the door waits (for a key or a delay) and answers what the screen
// asks. The visit covers every command: the instructions, an arrest tried too early, the search
// type, the walk to the murder location, the weapon (picked up) and the killer (questioned), a
// reprint, steps into walls, the alibis compared, the killer selected and arrested, a second
// case quit with Q, and the Hall of Fame. The second visit reads the instructions at the start;
// the third types its walks ahead, up to six steps at once. A fourth plays the first again on a
// terminal of 100 x 40, on the lean line only, to set a tall window's bytes (a move's on average)
// beside a 24-row one's.
//
// Beside the two lines it reports a bound: at each wait, the least bytes of ANSI.SYS commands
// that take the caller's screen from the last wait's to this one (after a reprint, the least
// that repairs a garbled screen), found by an encoder of its own whose rules least_bytes.h
// writes down, and replayed into a console model to prove they give the screen.
//
// Usage: bench_case_play [PROGRAM_DIR]  (where qsetup and daily are; default: beside this program)
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "doorkit/door.h"
#include "doorkit/process_end.h"
#include "fakes/fake_clock.h"
#include "game/game_state.h"
#include "game/start_game.h"
#include "platform/console_model.h"
#include "platform/process.h"
#include "platform/wait.h"
#include "least_bytes.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using bench::LeastBytes;
using bench::SeenAlike;
using bench::SeenScreen;

constexpr int kRows = 24;
constexpr int kDailySeed = 7;

// The three visits: the whole visit as the benchmark always played it, the same with the
// instructions read at the start, and the first typed ahead (walks sent in bursts). A fourth,
// the whole visit again on a terminal of 100 x 40, is played on the lean line only: the exact
// line's screens scroll at its 40th row, which the benchmark's terminal (25 rows at most, the
// game's top rows) cannot show.
struct VisitPlan {
  const char* name;
  bool instructionsFirst;
  bool typeahead;
  int columns = 80;  // what the terminal answers to the door's size probe
  int rows = kRows;
};
constexpr VisitPlan kVisits[] = {
    {"whole", false, false}, {"instructions first", true, false}, {"typed ahead", false, true}};
constexpr VisitPlan kTallVisit = {"whole at 100x40", false, false, 100, 40};
constexpr const char* kUser = "BENCH CALLER";
constexpr const char* kGameSeed = "1234";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The values of a master file: split at line ends and commas, blanks trimmed.
std::vector<int> Values(const std::string& text) {
  std::vector<int> values;
  std::string item;
  auto flush = [&] {
    const size_t first = item.find_first_not_of(' ');
    if (first != std::string::npos) values.push_back(std::atoi(item.c_str() + first));
    item.clear();
  };
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == ',') {
      flush();
    } else {
      item += c;
    }
  }
  flush();
  return values;
}

using Square = std::pair<int, int>;  // column, row of the map

// The case the caller plays: its answer and its map (cell codes as the master files keep them).
struct CaseMap {
  int victim = 0;
  int killer = 0;
  int weapon = 0;
  std::map<Square, int> grid;

  int At(Square square) const {
    const auto found = grid.find(square);
    return found == grid.end() ? 1 : found->second;
  }
  Square Find(int code) const {
    for (const auto& [square, value] : grid)
      if (value == code) return square;
    return {0, 0};
  }
};

CaseMap ReadCase(const fs::path& directory) {
  CaseMap map;
  const std::vector<int> answer = Values(ReadText(directory / "case1.mas"));
  const std::vector<int> cells = Values(ReadText(directory / "cord1.mas"));
  map.victim = answer.at(0);
  map.killer = answer.at(1);
  map.weapon = answer.at(3);
  for (size_t i = 20; i < cells.size(); ++i) {
    const int index = static_cast<int>(i - 20);
    map.grid[{index / kMapRows + 1, index % kMapRows + 1}] = cells[i];
  }
  return map;
}

// Key pad digit of each step.
const std::map<Square, char> kStepKeys = {{{0, -1}, '8'}, {{0, 1}, '2'},   {{1, 0}, '6'},
                                          {{-1, 0}, '4'}, {{-1, -1}, '7'}, {{1, -1}, '9'},
                                          {{-1, 1}, '1'}, {{1, 1}, '3'}};

// The shortest walk of single steps from `start` to any of `goals` over squares the detective
// enters without being stopped (floor, the victim, objects, `extra`).
std::vector<Square> Walk(const CaseMap& map, Square start, const std::set<Square>& goals,
                         const std::set<Square>& extra = {}) {
  auto free = [&](Square square) {
    const int code = map.At(square);
    return code == 0 || code == 2 || code == map.victim + 10 || (code >= 31 && code <= 40) ||
           extra.count(square) || goals.count(square);
  };
  std::map<Square, Square> previous{{start, start}};
  std::deque<Square> queue{start};
  while (!queue.empty()) {
    Square here = queue.front();
    queue.pop_front();
    if (goals.count(here)) {
      std::vector<Square> steps;
      while (here != start) {
        const Square from = previous[here];
        steps.push_back({here.first - from.first, here.second - from.second});
        here = from;
      }
      std::reverse(steps.begin(), steps.end());
      return steps;
    }
    for (const auto& [step, key] : kStepKeys) {
      const Square there{here.first + step.first, here.second + step.second};
      if (!previous.count(there) && free(there)) {
        previous[there] = here;
        queue.push_back(there);
      }
    }
  }
  return {};
}

std::set<Square> Neighbours(Square square) {
  std::set<Square> around;
  for (const auto& [step, key] : kStepKeys)
    around.insert({square.first + step.first, square.second + step.second});
  return around;
}

// A command of the script: its key(s) and what kind of command it is.
struct Command {
  std::string keys;
  std::string kind;
};

std::vector<Command> Script(const CaseMap& map) {
  std::vector<Command> script = {
      {"P", "P (instructions)"}, {"A", "A (too early)"}, {"T", "T/S (search type)"}};
  Square here{28, 21};
  auto walk = [&](const std::vector<Square>& steps, const std::string& lastKind) {
    for (size_t i = 0; i < steps.size(); ++i) {
      script.push_back(
          {std::string(1, kStepKeys.at(steps[i])), i + 1 == steps.size() ? lastKind : "move"});
      here = {here.first + steps[i].first, here.second + steps[i].second};
    }
  };
  const Square location = map.Find(99);
  walk(Walk(map, here, Neighbours(location)), "move");
  const Square weapon = map.Find(30 + map.weapon);
  walk(Walk(map, here, {weapon}, {location}), "move (picking up)");
  const Square killer = map.Find(10 + map.killer);
  walk(Walk(map, here, Neighbours(killer), {location}), "move");
  // Into the killer's square: the detective questions him.
  script.push_back(
      {std::string(1, kStepKeys.at({killer.first - here.first, killer.second - here.second})),
       "move (questioning)"});
  script.push_back({"R", "R (reprint)"});
  // To the nearest floor square beside a wall, then into the wall.
  auto besideWall = [&map](Square square) {
    for (const Square& next : Neighbours(square))
      if (map.At(next) == 1) return true;
    return false;
  };
  if (!besideWall(here)) {
    std::set<Square> goals;
    for (const auto& [square, code] : map.grid)
      if (code == 0 && besideWall(square)) goals.insert(square);
    walk(Walk(map, here, goals, {location}), "move");
  }
  int walls = 0;
  for (const auto& [step, key] : kStepKeys) {
    if (walls < 3 && map.At({here.first + step.first, here.second + step.second}) == 1) {
      script.push_back({std::string(1, key), "move into a wall"});
      ++walls;
    }
  }
  script.push_back({"C", "C (compare alibis)"});
  script.push_back({"S", "S (select)"});
  script.push_back({"A", "A (arrest)"});
  script.push_back({"Q", "Q and the Hall of Fame"});
  return script;
}

using Screen = std::vector<Cell>;  // kRows × 80

struct Snapshot {
  Screen cells;
  int row = 1;
  int column = 1;
  bool cursorVisible = true;
  int bells = 0;  // rung since the start
  std::string RowText(int row0) const {
    std::string text;
    for (int column0 = 0; column0 < 80; ++column0)
      text += static_cast<char>(cells[static_cast<size_t>(row0 * 80 + column0)].character);
    return text;
  }
  // The same screen, but for the Hall of Fame's time of day (the visits run seconds apart).
  bool operator==(const Snapshot& other) const {
    if (row != other.row || column != other.column || cells.size() != other.cells.size())
      return false;
    for (int row0 = 0; row0 < static_cast<int>(cells.size() / 80); ++row0) {
      if (RowText(row0).find("as of:") != std::string::npos) continue;
      for (int column0 = 0; column0 < 80; ++column0) {
        const size_t i = static_cast<size_t>(row0 * 80 + column0);
        if (!SeenAlike(cells[i], other.cells[i])) return false;
      }
    }
    return true;
  }
};

// The scripted caller at the other end of the door's link.
class BenchCaller {
 public:
  BenchCaller(int socket, fs::path directory, const VisitPlan& plan)
      : socket_(socket),
        directory_(std::move(directory)),
        typeahead_(plan.typeahead),
        instructionsFirst_(plan.instructionsFirst),
        rows_(std::min(plan.rows, kScreenRows)),
        sizeAnswer_("\x1b[" + std::to_string(plan.rows) + ";" + std::to_string(plan.columns) +
                    "R") {
    // A terminal that shows its own colours after ESC[0m, kept apart from grey on black.
    for (ConsoleModel* model : {&terminal_, &replay_}) {
      model->SetWindow(1, rows_);
      model->KeepDefaultColours();
      model->ClearAll();
    }
  }

  // The door waits: everything it sent is in; the screen is what the caller sees now. Returns
  // false when the door waits for a key and the caller typed none (the ANSI probe's wait).
  bool DoorWaits(bool forKey) {
    const bool probed = Drain();
    Snapshot now = Look();
    Bound(snapshots_.empty() ? Look(replay_) : snapshots_.back(), now);
    snapshots_.push_back(now);
    if (std::getenv("BENCH_TRACE") != nullptr && kind_.empty())
      std::fprintf(stderr, "wait %zu: %zu bytes so far, bound %zu; row 1: %.40s | row 23: %.60s\n",
                   snapshots_.size(), total, bound_, Row(1).c_str(), Row(23).c_str());
    return forKey && (probed || Answer());
  }

  void Finish() {
    Drain();
    EndCommand();
  }

  struct CommandBytes {
    std::string kind;
    size_t bytes = 0;
    size_t bound = 0;
  };
  size_t total = 0;
  std::vector<CommandBytes> commands;
  size_t startToSelection = 0;
  size_t startToSelectionBound = 0;
  size_t unrecognised = 0;
  size_t boundFaults = 0;  // waits whose bound bytes, replayed, did not give the screen
  size_t Bound() const { return bound_; }
  const std::vector<Snapshot>& Snapshots() const { return snapshots_; }

 private:
  bool Drain() {
    bool probed = false;
    char buffer[65536];
    for (;;) {
      const ssize_t n = recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n <= 0) break;
      const std::string_view bytes(buffer, static_cast<size_t>(n));
      total += bytes.size();
      current_ += bytes.size();
      // The terminal answers each cursor position request with where its cursor stands.
      size_t from = 0;
      for (size_t at = bytes.find("\x1b[6n"); at != std::string_view::npos;
           at = bytes.find("\x1b[6n", from)) {
        const std::string_view before = bytes.substr(from, at - from);
        terminal_.Write(before);
        // Asked for its size (the cursor sent as far as it goes), a tall terminal says so.
        if (before.find("\x1b[999;999H") != std::string_view::npos)
          Send(sizeAnswer_);
        else
          Send("\x1b[" + std::to_string(std::min(terminal_.CursorRow(), rows_)) + ";" +
               std::to_string(terminal_.CursorColumn()) + "R");
        probed = true;
        from = at + 4;
      }
      terminal_.Write(bytes.substr(from));
    }
    return probed;
  }

  Snapshot Look() const { return Look(terminal_); }
  Snapshot Look(const ConsoleModel& model) const {
    Snapshot snapshot;
    for (int row = 1; row <= rows_; ++row)
      for (int column = 1; column <= 80; ++column)
        snapshot.cells.push_back(model.CellAt(row, column));
    snapshot.row = std::min(model.CursorRow(), rows_);
    snapshot.column = model.CursorColumn();
    snapshot.cursorVisible = model.CursorVisible();
    snapshot.bells = model.BellCount();
    return snapshot;
  }

  // The least bytes from the screen at the last wait to this one (after a reprint, the least
  // that repairs a garbled screen), replayed into a console model of their own to prove them.
  void Bound(const Snapshot& before, const Snapshot& after) {
    auto seen = [this](const Snapshot& snapshot) {
      return SeenScreen{rows_, snapshot.cells, snapshot.row, snapshot.column};
    };
    std::string bytes =
        LeastBytes::Change(seen(before), seen(after), std::exchange(repairNext_, false),
                           boundTerminal_);
    // The cursor shown or hidden, and the bells rung, are the terminal's to be told too.
    if (after.cursorVisible != before.cursorVisible)
      bytes += after.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    bytes += std::string(static_cast<size_t>(std::max(after.bells - before.bells, 0)), '\a');
    bound_ += bytes.size();
    currentBound_ += bytes.size();
    replay_.Write(bytes);
    if (!(Look(replay_) == after)) {
      ++boundFaults;
      replay_ = terminal_;
    }
  }

  std::string Row(int row) const { return terminal_.RowText(row); }
  bool Shows(const std::string& text) const {
    for (int row = 1; row <= rows_; ++row)
      if (Row(row).find(text) != std::string::npos) return true;
    return false;
  }

  void Send(const std::string& keys) { (void)!write(socket_, keys.data(), keys.size()); }

  void EndCommand() {
    if (!kind_.empty()) {
      commands.push_back({kind_, current_, currentBound_});
    } else if (startToSelection == 0) {
      startToSelection = current_;
      startToSelectionBound = currentBound_;
    }
    current_ = 0;
    currentBound_ = 0;
  }

  bool Answer() {
    const std::string asked = Row(terminal_.CursorRow()) + "\n" + Row(23);
    if (Row(23).find("Selection:") != std::string::npos) {
      if (map_.grid.empty()) {
        map_ = ReadCase(directory_);
        script_ = Script(map_);
      }
      EndCommand();
      Command command = next_ < script_.size() ? script_[next_++] : Command{"Q", "Q"};
      // Typed ahead: a walk goes in bursts of up to six steps, sent at once.
      if (typeahead_ && command.kind == "move") {
        for (int more = 1; more < 6 && next_ < script_.size() && script_[next_].kind == "move";
             ++more)
          command.keys += script_[next_++].keys;
        if (command.keys.size() > 1) command.kind = "moves typed ahead";
      }
      kind_ = command.kind;
      repairNext_ = command.keys == "R";
      Send(command.keys);
    } else if (asked.find("name of your Detective") != std::string::npos) {
      Send("Bench\r");
    } else if (asked.find("Do you select: ") != std::string::npos) {
      const std::string killer = SuspectName[static_cast<size_t>(map_.killer)];
      Send(asked.find("Do you select: " + killer) != std::string::npos ? "S" : "x");
    } else if (asked.find("Type of Search") != std::string::npos) {
      Send("S");
    } else if (asked.find("ENTER") != std::string::npos) {
      Send("\r");
    } else if (asked.find("Y/N") != std::string::npos) {
      // No instructions at the start (P reads them), yes to every other question: pick it up,
      // another case.
      Send(asked.find("instructions") != std::string::npos && !std::exchange(instructionsFirst_, false)
               ? "N"
               : "Y");
    } else if (asked.find("any key") != std::string::npos) {
      Send("x");
    } else if (Blank()) {
      return false;  // nothing asked yet: the door waits for the probe's answer
    } else {
      ++unrecognised;
      if (std::getenv("BENCH_SHOW") != nullptr) {
        std::fprintf(stderr, "--- not recognised (cursor %d,%d):\n", terminal_.CursorRow(),
                     terminal_.CursorColumn());
        for (int row = 1; row <= rows_; ++row) std::fprintf(stderr, "%s\n", Row(row).c_str());
      }
      Send("\r");
    }
    return true;
  }

  bool Blank() const {
    for (int row = 1; row <= rows_; ++row)
      if (Row(row).find_first_not_of(' ') != std::string::npos) return false;
    return true;
  }

  int socket_;
  fs::path directory_;
  bool typeahead_ = false;
  bool instructionsFirst_ = false;
  int rows_ = kRows;  // the rows the game's screens show in
  std::string sizeAnswer_;
  ConsoleModel terminal_;
  ConsoleModel replay_;  // the bound's bytes, replayed
  LeastBytes::Terminal boundTerminal_;
  bool repairNext_ = false;
  std::vector<Snapshot> snapshots_;
  size_t bound_ = 0;
  size_t currentBound_ = 0;
  CaseMap map_;
  std::vector<Command> script_;
  size_t next_ = 0;
  std::string kind_;
  size_t current_ = 0;
};

// Time stands still but for the door's delays, which the caller sees too.
class BenchClock final : public Clock {
 public:
  explicit BenchClock(ClockReading start) : clock_(start) {}
  ClockReading Now() const override { return clock_.Now(); }
  std::int64_t MonotonicMillis() const override { return clock_.MonotonicMillis(); }
  void SleepMillis(std::int64_t millis) override {
    if (caller != nullptr) caller->DoorWaits(false);
    clock_.Advance(millis);
  }
  void Advance(std::int64_t millis) { clock_.Advance(millis); }
  BenchCaller* caller = nullptr;

 private:
  FakeClock clock_;
};

// The door's waits for keys reach the caller, who answers at once; a wait the caller lets pass
// takes its time.
class BenchWait final : public InputWait {
 public:
  BenchWait(BenchCaller& caller, BenchClock& clock) : caller_(caller), clock_(clock) {}
  void WaitForInput(int, int, std::span<const WaitDescriptor>, int millis) override {
    if (!caller_.DoorWaits(true)) clock_.Advance(millis);
  }

 private:
  BenchCaller& caller_;
  BenchClock& clock_;
};

ClockReading Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return ReadingOf(local);
}

std::string TodayText(const ClockReading& day) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", day.month, day.day, day.year);
  return text;
}

struct Visit {
  BenchCaller caller;
  int exitStatus = -1;
};

// One visit on the given line, in a copy of the prepared game directory.
std::unique_ptr<Visit> PlayVisit(const fs::path& prepared, const fs::path& directory,
                                 const std::string& wire, const VisitPlan& plan) {
  fs::copy(prepared, directory, fs::copy_options::recursive);
  fs::current_path(directory);
  WriteText("DOOR.SYS",
            "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nN\r\nN\r\n" + std::string(kUser) +
                "\r\nHome\r\n555-1212\r\n555-1213\r\n\r\n100\r\n1\r\n01-02-03\r\n3600\r\n60\r\n"
                "GR\r\n23\r\nN\r\n\r\n\r\n12/31/99\r\n1\r\nX\r\n0\r\n0\r\n0\r\n0\r\n\r\n");
  WriteText("door.cfg",
            "DOOR.SYS\r\nBench Board\r\nSally\r\nSysop\r\nunused\r\nunused\r\n"
            "unused\r\n3\r\n");
  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0) return nullptr;
  // A whole screen and more fits in the line while the door draws between two waits.
  const int size = 1 << 20;
  setsockopt(sockets[0], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  setsockopt(sockets[1], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  auto visit =
      std::make_unique<Visit>(Visit{BenchCaller(sockets[1], directory, plan)});
  BenchClock clock(Today());
  clock.caller = &visit->caller;
  BenchWait wait(visit->caller, clock);
  Door door(clock);
  door.inputWait = &wait;
  const std::map<std::string, std::string> environment = {
      {"DOOR_LINK", "fd:" + std::to_string(sockets[0])},
      {"DOOR_WIRE", wire},
      {"QUILLMOOR_SEED", kGameSeed}};
  door.environment = [environment](const std::string& name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
  try {
    StartGame(door, {"door.cfg"});
  } catch (const ProcessEnd& end) {
    visit->exitStatus = end.exitStatus;
  }
  visit->caller.Finish();
  close(sockets[1]);
  close(sockets[0]);
  return visit;
}

struct Figures {
  size_t median = 0;
  size_t largest = 0;
  size_t count = 0;
};

std::map<std::string, Figures> ByKind(const BenchCaller& caller) {
  std::map<std::string, std::vector<size_t>> bytes;
  for (const auto& command : caller.commands) bytes[command.kind].push_back(command.bytes);
  std::map<std::string, Figures> figures;
  for (auto& [kind, list] : bytes) {
    std::sort(list.begin(), list.end());
    figures[kind] = {list[list.size() / 2], list.back(), list.size()};
  }
  return figures;
}

// The plain moves of a visit on its line: how many, and their bytes on average.
std::pair<size_t, double> PlainMoves(const BenchCaller& caller) {
  size_t count = 0;
  size_t bytes = 0;
  for (const auto& command : caller.commands) {
    if (command.kind != "move") continue;
    ++count;
    bytes += command.bytes;
  }
  return {count, count > 0 ? static_cast<double>(bytes) / static_cast<double>(count) : 0.0};
}

double SecondsAt2400(size_t bytes) {
  return static_cast<double>(bytes) * 10.0 / 2400.0;
}

double Ratio(size_t bytes, size_t bound) {
  return bound > 0 ? static_cast<double>(bytes) / static_cast<double>(bound) : 0.0;
}

void ShowDifference(const Snapshot& a, const Snapshot& b) {
  std::printf("cursor exact %d,%d lean %d,%d\n", a.row, a.column, b.row, b.column);
  for (int row = 0; row < kRows; ++row) {
    if (a.RowText(row) != b.RowText(row))
      std::printf("row %d exact: %s\nrow %d lean:  %s\n", row + 1, a.RowText(row).c_str(),
                  row + 1, b.RowText(row).c_str());
  }
  for (size_t i = 0; i < a.cells.size(); ++i) {
    if (!SeenAlike(a.cells[i], b.cells[i])) {
      std::printf("first differing cell: row %zu column %zu, exact %02x/%02x/%d lean %02x/%02x/%d\n",
                  i / 80 + 1, i % 80 + 1, a.cells[i].character, a.cells[i].attribute,
                  a.cells[i].defaults, b.cells[i].character, b.cells[i].attribute,
                  b.cells[i].defaults);
      break;
    }
  }
}

// Each kind of command: how many, the exact and lean bytes (median / largest), and the lean
// line's bytes against the bound's for all of that kind.
void PrintCommands(const BenchCaller& exact, const BenchCaller& lean) {
  const auto exactKinds = ByKind(exact);
  const auto leanKinds = ByKind(lean);
  std::map<std::string, std::pair<size_t, size_t>> sums;  // lean, bound
  for (const auto& command : lean.commands) {
    sums[command.kind].first += command.bytes;
    sums[command.kind].second += command.bound;
  }
  std::printf("%-26s %6s %16s %16s %10s\n", "bytes of a command", "count", "exact med/max",
              "lean med/max", "lean/bound");
  for (const auto& [kind, figures] : exactKinds) {
    const Figures leanFigures = leanKinds.count(kind) ? leanKinds.at(kind) : Figures{};
    const auto [leanSum, boundSum] = sums[kind];
    std::printf("%-26s %6zu %7zu/%-8zu %7zu/%-8zu %10.2f\n", kind.c_str(), figures.count,
                figures.median, figures.largest, leanFigures.median, leanFigures.largest,
                Ratio(leanSum, boundSum));
  }
  std::printf("%-26s %6s %16zu %16zu %10.2f\n", "start to Selection:", "", exact.startToSelection,
              lean.startToSelection, Ratio(lean.startToSelection, lean.startToSelectionBound));
  std::printf("%-26s %6s %16zu %16zu %10.2f\n", "whole visit", "", exact.total, lean.total,
              Ratio(lean.total, lean.Bound()));
}

}  // namespace
}  // namespace quill

int main(int argc, char** argv) {
  using namespace quill;
  const fs::path programs =
      argc > 1 ? fs::absolute(argv[1]) : fs::canonical("/proc/self/exe").parent_path();
  char pattern[] = "/tmp/quill-bench-XXXXXX";
  const fs::path work = mkdtemp(pattern);
  const fs::path prepared = work / "prepared";
  const auto started = std::chrono::steady_clock::now();
  if (!RunProgram((programs / "qsetup").string(), {prepared.string()}, work.string(), true)
           .started ||
      !RunProgram(
           (programs / "daily").string(),
           {"--seed", std::to_string(kDailySeed), "--cases", "3", "--dir", prepared.string()},
           work.string(), true)
           .started ||
      !fs::exists(prepared / "case1.mas")) {
    std::fprintf(stderr, "bench_case_play: qsetup and daily in %s did not make a game\n",
                 programs.c_str());
    return 1;
  }
  WriteText(prepared / "Daily.fil", TodayText(Today()) + "\r\n");

  std::vector<std::unique_ptr<Visit>> exacts;
  std::vector<std::unique_ptr<Visit>> leans;
  for (const VisitPlan& plan : kVisits) {
    const std::string folder = std::string(plan.name) + " ";
    exacts.push_back(PlayVisit(prepared, work / (folder + "exact"), "exact", plan));
    leans.push_back(PlayVisit(prepared, work / (folder + "lean"), "lean", plan));
  }
  const std::unique_ptr<Visit> tall = PlayVisit(prepared, work / "tall lean", "lean", kTallVisit);
  fs::current_path("/");
  fs::remove_all(work);

  int faults = 0;
  size_t exactTotal = 0;
  size_t leanTotal = 0;
  size_t boundTotal = 0;
  for (size_t v = 0; v < exacts.size(); ++v) {
    if (!exacts[v] || !leans[v]) return 1;
    const BenchCaller& exact = exacts[v]->caller;
    const BenchCaller& lean = leans[v]->caller;
    const char* name = kVisits[v].name;
    const auto& a = exact.Snapshots();
    const auto& b = lean.Snapshots();
    if (a.size() != b.size()) {
      std::printf("fault (%s): %zu waits on the exact line, %zu on the lean line\n", name,
                  a.size(), b.size());
      ++faults;
    }
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      if (!(a[i] == b[i])) {
        std::printf("fault (%s): the screens differ at wait %zu\n", name, i + 1);
        if (std::getenv("BENCH_SHOW") != nullptr) ShowDifference(a[i], b[i]);
        ++faults;
        break;
      }
    }
    if (exact.unrecognised + lean.unrecognised > 0) {
      std::printf("fault (%s): %zu screens the caller did not recognise\n", name,
                  exact.unrecognised + lean.unrecognised);
      ++faults;
    }
    if (lean.boundFaults > 0) {
      std::printf("fault (%s): the bound's bytes missed the screen at %zu waits\n", name,
                  lean.boundFaults);
      ++faults;
    }
    if (exacts[v]->exitStatus != 0 || leans[v]->exitStatus != 0) {
      std::printf("fault (%s): the visits ended with %d and %d\n", name, exacts[v]->exitStatus,
                  leans[v]->exitStatus);
      ++faults;
    }
    std::printf("visit %s: %zu commands, %zu waits (daily seed %d, game seed %s)\n", name,
                exact.commands.size(), a.size(), kDailySeed, kGameSeed);
    PrintCommands(exact, lean);
    exactTotal += exact.total;
    leanTotal += lean.total;
    boundTotal += lean.Bound();
  }
  if (!tall) return 1;
  const BenchCaller& tallLean = tall->caller;
  if (tallLean.unrecognised > 0 || tallLean.boundFaults > 0 || tall->exitStatus != 0) {
    std::printf("fault (%s): %zu screens not recognised, %zu bound faults, ended with %d\n",
                kTallVisit.name, tallLean.unrecognised, tallLean.boundFaults, tall->exitStatus);
    ++faults;
  }
  const BenchCaller& first = leans.front()->caller;
  const auto [tallMoves, tallPerMove] = PlainMoves(tallLean);
  const auto [firstMoves, firstPerMove] = PlainMoves(first);
  std::printf(
      "visit %s: %zu commands, %zu waits, lean %zu bytes, bound %zu bytes; %zu moves, "
      "%.1f bytes a move (at 80x24: %zu moves, %.1f bytes a move)\n",
      kTallVisit.name, tallLean.commands.size(), tallLean.Snapshots().size(), tallLean.total,
      tallLean.Bound(), tallMoves, tallPerMove, firstMoves, firstPerMove);
  std::printf("%-26s %16zu %16zu\n", "three visits, exact/lean", exactTotal, leanTotal);
  std::printf("%-26s %15.1fs %15.1fs\n", "at 2400 bit/s", SecondsAt2400(exactTotal),
              SecondsAt2400(leanTotal));
  std::printf("time taken (game directory and seven visits): %.2f s; faults %d\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
              faults);
  std::printf(
      "wire: exact %zu bytes, lean %zu bytes, bound %zu bytes, lean/bound %.2f, "
      "start-to-Selection %zu bytes lean, typed ahead: exact %zu lean %zu bound %zu, "
      "100x40: lean %zu bound %zu, a move %.1f (the whole visit at 80x24: lean %zu bound %zu, "
      "a move %.1f)\n",
      exactTotal, leanTotal, boundTotal,
      boundTotal > 0 ? static_cast<double>(leanTotal) / static_cast<double>(boundTotal) : 0.0,
      first.startToSelection, exacts.back()->caller.total, leans.back()->caller.total,
      leans.back()->caller.Bound(), tallLean.total, tallLean.Bound(), tallPerMove, first.total,
      first.Bound(), firstPerMove);
  return faults == 0 ? 0 : 1;
}
