// Benchmark: a big board's load. Starts N nodes (default 64) on one fresh game directory made by
// qsetup; every node has a scripted caller who plays real visits at a human pace (a key every
// 200-800 ms): finds or registers his detective, walks, questions, compares, arrests, quits and
// comes back. Most callers are on a pseudo-terminal (DOOR.SYS, DOOR_LINK=stdio), a quarter on a
// telnet socket (DOOR32.SYS comm type 2); every eighth node holds a caller who sits idle at the
// case's prompt. Callers are 48 board users, each on one node at a time, and newcomers who fill
// the register's last places and then meet a full game. Part way through, Daily.fil is set back
// a day so the next caller starts a new day. Faults are thrown in: callers who hang up, nodes
// killed with SIGKILL (also while they save and build the Hall of Fame), callers who stop
// reading. A `cat` on a pseudo-terminal, typed at the same pace in the same loop, is the
// yardstick for the key-to-echo times.
//
// After the run every node ends and the game directory is checked; every fault found is
// printed. The last line sums the run up:
//   soak: 64 nodes, 30 min, 1234 visits, echo median 0.31 ms (cat 0.18 ms), p99 4.2 ms, idle 0.4 %,
//   faults 0
//
// Every program runs on the replay clock of QUILLMOOR_DATE (a fixed day unless it is set), so a
// run that crosses midnight still plays and checks one day.
//
// Usage: bench_soak [--nodes N] [--minutes M] [--seed S] [--keep]
// (quillmoor, qsetup and daily are looked up beside this program, as the build puts them).
// The exit status is 0 when no fault was found.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/terminal_cursor.h"
#include "game/case_format.h"
#include "game/game_state.h"
#include "platform/detective_record.h"
#include "platform/replay_clock.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quill::bench::TerminalCursor;

constexpr int kBoardUsers = 48;
constexpr int kCasesPerDay = 3;
constexpr int kIdleEvery = 8;    // every eighth node holds an idle caller
constexpr int kTelnetEvery = 4;  // a quarter of the nodes take their caller on a telnet socket
constexpr auto kEndLimit = std::chrono::seconds(120);
constexpr char kSoakDay[] = "2026-12-14T12:00:00";

double Millis(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// ---------------------------------------------------------------------------------------------
// Files and processes

fs::path ProgramDirectory() {
  return fs::read_symlink("/proc/self/exe").parent_path();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool ReadFile(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// Processor time of a live process in seconds (the scheduler's nanosecond count).
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long nanoseconds = 0;
  if (in >> nanoseconds) return static_cast<double>(nanoseconds) / 1e9;
  return 0;
}

double RusageSeconds(const rusage& usage) {
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
         usage.ru_stime.tv_usec / 1e6;
}

// Starts `argv` in `directory` in a session of its own with `terminal` (a pseudo-terminal's
// slave, or -1 for /dev/null) as its standard streams; `keep` stays open besides them.
pid_t Start(const std::vector<std::string>& arguments, const fs::path& directory,
            const std::string& terminal, int keep, bool raw) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::setsid();
  if (::chdir(directory.c_str()) != 0) ::_exit(127);
  const int in = ::open(terminal.empty() ? "/dev/null" : terminal.c_str(), O_RDWR);
  if (in < 0) ::_exit(127);
  if (raw) {
    termios mode{};
    ::tcgetattr(in, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(in, TCSANOW, &mode);
  }
  for (int fd = 0; fd < 3; ++fd) ::dup2(in, fd);
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keep) ::close(fd);
  if (!terminal.empty()) ::setenv("DOOR_LINK", "stdio", 1);
  ::unsetenv("QUILLMOOR_SEED");
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// A new pseudo-terminal: the master (non-blocking) and the slave's name.
bool OpenTerminal(int& master, std::string& slave) {
  master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
  slave = ::ptsname(master);
  return true;
}

int RunAndWait(const std::vector<std::string>& arguments, const fs::path& directory) {
  const pid_t pid = Start(arguments, directory, "", -1, false);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The date `daysBack` days before the day the programs play on (checked in main).
std::string DateText(int daysBack) {
  const auto day = quill::ParseReplayDate(std::getenv(quill::kReplayDateVariable));
  return quill::DateText(quill::AddSeconds(*day, -86400LL * daysBack));
}

// ---------------------------------------------------------------------------------------------
// What the caller's terminal receives: telnet commands and escape sequences taken out, the
// door's cursor-position requests answered as a code page 437 terminal answers them.

class Screen {
 public:
  // Adds received bytes; returns the bytes the terminal answers with.
  std::string Feed(const char* data, size_t size, bool telnet) {
    std::string reply;
    for (size_t i = 0; i < size; ++i) {
      const unsigned char byte = static_cast<unsigned char>(data[i]);
      if (telnet && TelnetByte(byte)) continue;
      reply += cursor_.Feed(std::string_view(data + i, 1));
      switch (state_) {
        case State::Text:
          if (byte == 0x1b) {
            state_ = State::Escape;
          } else {
            text += static_cast<char>(byte);
          }
          break;
        case State::Escape:
          state_ = byte == '[' ? State::Sequence : State::Text;
          parameters_.clear();
          break;
        case State::Sequence:
          if (byte >= 0x40 && byte <= 0x7e) {
            state_ = State::Text;
          } else {
            parameters_ += static_cast<char>(byte);
          }
          break;
      }
    }
    return reply;
  }

  std::string text;  ///< what was shown since the last key, without escape sequences

 private:
  // True when the byte belongs to a telnet command (IAC IAC is a data byte 255).
  bool TelnetByte(unsigned char byte) {
    switch (telnet_) {
      case Telnet::Data:
        if (byte == 255) {
          telnet_ = Telnet::Command;
          return true;
        }
        return false;
      case Telnet::Command:
        if (byte == 255) {
          telnet_ = Telnet::Data;
          return false;
        }
        telnet_ = byte == 250 ? Telnet::Sub : (byte >= 251 ? Telnet::Option : Telnet::Data);
        return true;
      case Telnet::Option:
        telnet_ = Telnet::Data;
        return true;
      case Telnet::Sub:
        if (byte == 255) telnet_ = Telnet::SubCommand;
        return true;
      case Telnet::SubCommand:
        telnet_ = byte == 240 ? Telnet::Data : Telnet::Sub;
        return true;
    }
    return false;
  }

  TerminalCursor cursor_;  ///< answers the door's probe as a code page 437 terminal
  enum class State { Text, Escape, Sequence } state_ = State::Text;
  enum class Telnet { Data, Command, Option, Sub, SubCommand } telnet_ = Telnet::Data;
  std::string parameters_;
};

// What the door waits for, judged from the last prompt it showed.
enum class Prompt { None, Instructions, Name, Selection, YesNo, SelectOffer, Enter, AnyKey };

struct Found {
  Prompt prompt = Prompt::None;
  size_t at = 0;
};

Found LastPrompt(const std::string& text) {
  static const std::pair<const char*, Prompt> kPrompts[] = {
      {"Enter the name of your Detective:", Prompt::Name},
      {"Selection:", Prompt::Selection},
      {"Y/N)", Prompt::YesNo},
      {"to select", Prompt::SelectOffer},
      {"Do you select:", Prompt::SelectOffer},
      {"ENTER) to Continue", Prompt::Enter},
      {"Press any key", Prompt::AnyKey},
  };
  Found found;
  for (const auto& [needle, prompt] : kPrompts) {
    const size_t at = text.rfind(needle);
    if (at != std::string::npos && (found.prompt == Prompt::None || at >= found.at)) {
      found = {prompt, at};
    }
  }
  if (found.prompt == Prompt::YesNo && text.rfind("instructions?") != std::string::npos &&
      text.rfind("instructions?") + 40 > found.at)
    found.prompt = Prompt::Instructions;
  return found;
}

std::string Where(Prompt prompt) {
  switch (prompt) {
    case Prompt::Instructions:
      return "the instructions question";
    case Prompt::Name:
      return "the detective's name";
    case Prompt::Selection:
      return "Selection:";
    case Prompt::YesNo:
      return "a yes/no question";
    case Prompt::SelectOffer:
      return "an offer to select";
    case Prompt::Enter:
      return "a pause";
    case Prompt::AnyKey:
      return "a press-any-key";
    case Prompt::None:
      break;
  }
  return "a silent pause";
}

// ---------------------------------------------------------------------------------------------
// Callers and nodes

struct BoardUser {
  std::string name;
  std::string detective;  ///< the name he gives a new detective
  bool newcomer = false;
  bool online = false;
  bool registered = false;  ///< seen in a case after giving his detective's name
};

enum class Fault { None, HangUp, Kill, KillWhileSaving, StopReading };

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::HangUp:
      return "hang-up";
    case Fault::Kill:
      return "kill";
    case Fault::KillWhileSaving:
      return "kill while saving";
    case Fault::StopReading:
      return "stopped reading";
    case Fault::None:
      break;
  }
  return "none";
}

struct Node {
  int number = 0;
  bool telnet = false;
  bool idle = false;
  fs::path dropFile;
  fs::path configuration;

  // The visit under way (pid -1 between visits).
  pid_t pid = -1;
  int link = -1;  ///< the caller's end: a pseudo-terminal master or a socket
  int user = -1;
  Clock::time_point visitStart;
  Clock::time_point nextVisit;
  Screen screen;
  Clock::time_point lastOutput;
  bool ending = false;  ///< the caller quits at the next Selection:
  int commandsLeft = 0;
  int keysSent = 0;
  std::string typing;  ///< the rest of the detective's name
  bool keyDue = false;
  Clock::time_point keyAt;
  Prompt answering = Prompt::None;
  bool sawFull = false;
  bool sawCase = false;
  bool typedName = false;
  bool blindEnter = false;

  // The fault of this visit and its moment (after `faultKey` keys, or when saving).
  Fault fault = Fault::None;
  int faultKey = 0;
  bool killAt = false;
  Clock::time_point killTime;
  bool killed = false;
  bool hungUp = false;
  bool stopped = false;
  Clock::time_point stopUntil;
  Clock::time_point hangUpTime;
  int visits = 0;

  // Timing of the last key.
  Clock::time_point sentAt;
  bool awaitResponse = false;
  std::string responseWhere;
  char echoOf = 0;
  bool awaitMove = false;

  // An idle caller's processor time: at the prompt, and the latest reading since.
  bool idleMeasured = false;
  double idleCpuStart = 0;
  double idleCpuLast = 0;
  Clock::time_point idleSince;
  Clock::time_point idleLastReading;
};

struct Figures {
  std::vector<double> echo, move, cat;
  double slowest = 0;
  std::string slowestWhere;
  double activeCpu = 0, activeWall = 0;
  double idleCpu = 0, idleWall = 0;
  int visits = 0;  ///< visits the door ended by itself
  int kills = 0, hangUps = 0, stops = 0, fullGames = 0, silentPauses = 0;
  std::vector<std::string> faults;
};

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * values.size()));
  return values[at];
}

// The register's name of a caller, as the game keys its records.
std::string OwnerOf(const BoardUser& user) {
  return quill::OwnerKey(user.name);
}

class Soak {
 public:
  Soak(int nodes, double minutes, unsigned seed) : minutes_(minutes), random_(seed) {
    nodes_.resize(static_cast<size_t>(nodes));
    for (int i = 0; i < kBoardUsers; ++i) {
      BoardUser user;
      user.name = "Board User " + std::to_string(i + 1);
      user.detective = "Inspector " + Letters(i);
      users_.push_back(user);
    }
  }

  bool Prepare(const fs::path& game);
  void Run();
  void Check();
  void Report() const;
  int FaultCount() const { return static_cast<int>(figures_.faults.size()); }

 private:
  static std::string Letters(int n) {
    return std::string(1, static_cast<char>('A' + n / 26)) + static_cast<char>('A' + n % 26);
  }
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  std::chrono::milliseconds Pace() { return std::chrono::milliseconds(Uniform(200, 800)); }
  void NoteFault(const std::string& text) { figures_.faults.push_back(text); }

  int PickUser();
  void StartVisit(Node& node, Clock::time_point now);
  void PlanFault(Node& node);
  void Receive(Node& node, Clock::time_point now);
  void React(Node& node, Clock::time_point now);
  void Answer(Node& node, Clock::time_point now);
  void SendKey(Node& node, const std::string& key, Clock::time_point now);
  void HangUp(Node& node, Clock::time_point now);
  void Kill(Node& node);
  void Ended(Node& node, int status, const rusage& usage, Clock::time_point now);
  void ReapNodes(Clock::time_point now);
  void ReadCat(Clock::time_point now);
  void TypeIntoCat(Clock::time_point now);
  void SetDayBack();
  bool AnyRunning() const;

  void CheckRegister();
  void CheckCaseCopies();
  void CheckHallOfFame();
  void CheckLeftovers();

  double minutes_;
  std::mt19937 random_;
  fs::path game_;
  fs::path quillmoor_;
  std::vector<Node> nodes_;
  std::vector<BoardUser> users_;
  std::set<std::string> installed_;  ///< the files qsetup made
  Figures figures_;
  bool stopping_ = false;
  Clock::time_point start_;
  Clock::time_point dayBackAt_;
  bool dayBackDone_ = false;
  fs::file_time_type dayBackTime_;
  int faultCycle_ = 0;
  std::set<pid_t> killedPids_;

  // The yardstick: cat on a raw pseudo-terminal.
  pid_t cat_ = -1;
  int catLink_ = -1;
  Clock::time_point catNextKey_;
  Clock::time_point catSentAt_;
  char catEcho_ = 0;
};

bool Soak::Prepare(const fs::path& game) {
  game_ = game;
  const fs::path bin = ProgramDirectory();
  quillmoor_ = bin / "quillmoor";
  for (const char* program : {"quillmoor", "qsetup", "daily", "qscore"}) {
    if (!fs::exists(bin / program)) {
      std::fprintf(stderr, "%s must be built beside this program\n", program);
      return false;
    }
  }
  if (RunAndWait({(bin / "qsetup").string(), game.string()}, game) != 0) {
    std::fprintf(stderr, "qsetup failed in %s\n", game.c_str());
    return false;
  }
  for (const auto& entry : fs::directory_iterator(game))
    installed_.insert(entry.path().filename().string());
  for (size_t i = 0; i < nodes_.size(); ++i) {
    Node& node = nodes_[i];
    node.number = static_cast<int>(i) + 1;
    node.idle = node.number % kIdleEvery == 0;
    node.telnet = !node.idle && node.number % kTelnetEvery == 2;
    const fs::path folder = game / ("node" + std::to_string(node.number));
    fs::create_directories(folder);
    node.dropFile = folder / (node.telnet ? "DOOR32.SYS" : "DOOR.SYS");
    node.configuration = game / ("node" + std::to_string(node.number) + ".cfg");
    WriteFile(node.configuration, node.dropFile.string() +
                                      "\r\nSoak Board\r\nSally\r\nSysop\r\n\r\n\r\n\r\n" +
                                      std::to_string(kCasesPerDay) + "\r\n");
  }
  return true;
}

// A board user not on another node; now and then a newcomer instead.
int Soak::PickUser() {
  if (Chance(0.04)) {
    BoardUser user;
    const int n = static_cast<int>(users_.size()) - kBoardUsers + 1;
    user.name = "Newcomer " + std::to_string(n);
    user.detective = "Rookie " + Letters(n % 676);
    user.newcomer = true;
    users_.push_back(user);
    return static_cast<int>(users_.size()) - 1;
  }
  std::vector<int> free;
  for (int i = 0; i < kBoardUsers; ++i)
    if (!users_[static_cast<size_t>(i)].online) free.push_back(i);
  if (free.empty()) return -1;
  return free[static_cast<size_t>(Uniform(0, static_cast<int>(free.size()) - 1))];
}

void Soak::PlanFault(Node& node) {
  node.fault = Fault::None;
  if (node.idle || stopping_) return;
  // The first faults go round the kinds, so that even a short run meets each; later visits
  // meet one at random, one visit in five.
  static const Fault kKinds[] = {Fault::KillWhileSaving, Fault::HangUp, Fault::Kill,
                                 Fault::StopReading};
  if (faultCycle_ < 4 && node.visits == 1 && node.number % 2 == 1) {
    node.fault = kKinds[faultCycle_++];
  } else if (Chance(0.2)) {
    node.fault = kKinds[Uniform(0, 3)];
  }
  // A kill may also come while the visit starts (the day's maintenance, the register).
  node.faultKey = Uniform(node.fault == Fault::Kill ? 0 : 1, node.commandsLeft + 2);
}

void Soak::StartVisit(Node& node, Clock::time_point now) {
  const int user = PickUser();
  if (user < 0) {
    node.nextVisit = now + std::chrono::seconds(1);
    return;
  }
  BoardUser& caller = users_[static_cast<size_t>(user)];
  caller.online = true;
  const std::string n = std::to_string(node.number);
  int keep = -1;
  std::string terminal;
  if (node.telnet) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    node.link = pair[0];
    ::fcntl(node.link, F_SETFL, O_NONBLOCK);
    keep = pair[1];
    ::fcntl(keep, F_SETFD, 0);
    WriteFile(node.dropFile, "2\r\n" + std::to_string(keep) + "\r\n38400\r\nSoak Board\r\n" +
                                 std::to_string(user + 1) + "\r\n" + caller.name + "\r\n" +
                                 caller.name + "\r\n10\r\n60\r\n1\r\n" + n + "\r\n");
  } else {
    if (!OpenTerminal(node.link, terminal)) return;
    const std::vector<std::string> lines = {
        "COM1:",    "38400",     "8",    n,          "38400",    "Y", "N",   "N",
        "N",        caller.name, "Home", "555-1212", "555-1213", "",  "100", "1",
        "01-02-03", "3600",      "60",   "GR",       "23",       "N", "",    "",
        "12/31/99", "1",         "X",    "0",        "0",        "0", "0",   ""};
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    WriteFile(node.dropFile, text);
  }
  // An old modification time: the door's write-back shows as a new one.
  const timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimes(node.dropFile.c_str(), old);
  node.pid =
      Start({quillmoor_.string(), node.configuration.string()}, game_, terminal, keep, false);
  if (keep >= 0) ::close(keep);
  node.user = user;
  node.visitStart = now;
  node.lastOutput = now;
  node.screen = Screen();
  node.ending = stopping_;
  node.commandsLeft = Uniform(10, 50);
  node.keysSent = 0;
  node.typing.clear();
  node.keyDue = false;
  node.sawFull = node.sawCase = node.typedName = false;
  node.killAt = node.killed = node.hungUp = node.stopped = false;
  node.awaitResponse = node.awaitMove = false;
  node.echoOf = 0;
  node.idleMeasured = false;
  ++node.visits;
  PlanFault(node);
  if (node.fault == Fault::Kill && node.faultKey == 0) {
    node.killAt = true;
    node.killTime = now + std::chrono::milliseconds(Uniform(0, 1500));
  }
}

void Soak::SendKey(Node& node, const std::string& key, Clock::time_point now) {
  std::string bytes = key;
  if (node.telnet && key == "\r") bytes = std::string("\r\0", 2);
  if (::write(node.link, bytes.data(), bytes.size()) < 0) return;
  node.screen.text.clear();
  node.sentAt = Clock::now();
  node.awaitResponse = true;
  ++node.keysSent;
  if (node.fault != Fault::None && !stopping_ && node.keysSent == node.faultKey) {
    switch (node.fault) {
      case Fault::HangUp:
        HangUp(node, now);
        break;
      case Fault::Kill:
        node.killAt = true;
        node.killTime = now + std::chrono::milliseconds(Uniform(0, 400));
        break;
      case Fault::StopReading:
        node.stopped = true;
        node.stopUntil = now + std::chrono::seconds(Uniform(2, 10));
        ++figures_.stops;
        break;
      default:
        break;
    }
  }
}

void Soak::HangUp(Node& node, Clock::time_point now) {
  if (node.link >= 0) ::close(node.link);
  node.link = -1;
  node.hungUp = true;
  node.hangUpTime = now;
  node.awaitResponse = node.awaitMove = false;
  ++figures_.hangUps;
}

void Soak::Kill(Node& node) {
  // The node and whatever it started (daily, qscore) die at once, as in a crash.
  ::kill(-node.pid, SIGKILL);
  killedPids_.insert(node.pid);
  node.killed = true;
  node.killAt = false;
  ++figures_.kills;
}

void Soak::Receive(Node& node, Clock::time_point now) {
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(node.link, buffer, sizeof buffer);
    if (n <= 0) return;  // nothing more now, or the door has ended (its exit is reaped)
    node.lastOutput = now;
    const size_t before = node.screen.text.size();
    const std::string reply = node.screen.Feed(buffer, static_cast<size_t>(n), node.telnet);
    if (!reply.empty()) (void)::write(node.link, reply.data(), reply.size());
    const std::string fresh = node.screen.text.substr(before);
    if (node.echoOf != 0 && fresh.find(node.echoOf) != std::string::npos) {
      figures_.echo.push_back(Millis(now - node.sentAt));
      node.echoOf = 0;
      if (node.awaitResponse) {
        node.awaitResponse = false;
        const double ms = Millis(now - node.sentAt);
        if (ms > figures_.slowest) {
          figures_.slowest = ms;
          figures_.slowestWhere =
              "a key of the detective's name, node " + std::to_string(node.number);
        }
      }
    }
    if (node.fault == Fault::KillWhileSaving && !node.killAt && !node.killed &&
        fresh.find("Please wait while making") != std::string::npos) {
      node.killAt = true;
      node.killTime = now + std::chrono::milliseconds(Uniform(0, 30));
    }
    const Found found = LastPrompt(node.screen.text);
    if (found.prompt == Prompt::None) continue;
    if (node.awaitMove) {
      if (found.prompt == Prompt::Selection) figures_.move.push_back(Millis(now - node.sentAt));
      node.awaitMove = false;
    }
    if (node.awaitResponse) {
      node.awaitResponse = false;
      const double ms = Millis(now - node.sentAt);
      if (ms > figures_.slowest) {
        figures_.slowest = ms;
        figures_.slowestWhere = node.responseWhere + ", node " + std::to_string(node.number) +
                                " (" + (node.telnet ? "telnet" : "terminal") + ")";
      }
    }
  }
}

// Answers what the door asks, at a human pace.
void Soak::React(Node& node, Clock::time_point now) {
  if (node.pid < 0 || node.killed || node.hungUp) return;
  if (node.killAt && now >= node.killTime) {
    Kill(node);
    return;
  }
  if (node.stopped) {
    // The caller's screen froze: he keeps pressing keys that redraw the house, then hangs up.
    if (now >= node.stopUntil) {
      HangUp(node, now);
    } else if (!node.keyDue || now >= node.keyAt) {
      if (node.keyDue) (void)::write(node.link, "R", 1);
      node.keyDue = true;
      node.keyAt = now + Pace();
    }
    return;
  }
  if (node.keyDue) {
    if (now < node.keyAt) return;
    node.keyDue = false;
    // The door may have gone on since the answer was chosen: the last prompt shown counts.
    if (node.typing.empty()) {
      const Found found = LastPrompt(node.screen.text);
      if (found.prompt != Prompt::None) node.answering = found.prompt;
    }
    Answer(node, now);
    return;
  }
  if (node.awaitResponse) {
    // No prompt known to this caller after three quiet seconds: he presses Enter.
    if (now - node.lastOutput < std::chrono::seconds(3) ||
        now - node.sentAt < std::chrono::seconds(3))
      return;
    node.awaitResponse = false;
    node.answering = Prompt::None;
    ++figures_.silentPauses;
    node.keyDue = true;
    node.keyAt = now;
    return;
  }
  const Found found = LastPrompt(node.screen.text);
  if (found.prompt == Prompt::None) {
    if (now - node.lastOutput < std::chrono::seconds(3)) return;
    ++figures_.silentPauses;
  }
  if (node.screen.text.find("This game is full") != std::string::npos && !node.sawFull) {
    node.sawFull = true;
    ++figures_.fullGames;
  }
  if (found.prompt == Prompt::Selection) {
    if (node.typedName) users_[static_cast<size_t>(node.user)].registered = true;
    node.sawCase = true;
    if (node.idle) {
      if (!node.idleMeasured) {
        node.idleMeasured = true;
        node.idleCpuStart = node.idleCpuLast = CpuSeconds(node.pid);
        node.idleSince = node.idleLastReading = now;
      }
      return;  // the idle caller never answers
    }
  }
  node.answering = found.prompt;
  node.keyDue = true;
  node.keyAt = now + Pace();
}

void Soak::Answer(Node& node, Clock::time_point now) {
  node.responseWhere = "after " + Where(node.answering);
  switch (node.answering) {
    case Prompt::Name: {
      if (node.typing.empty()) {
        node.typing = users_[static_cast<size_t>(node.user)].detective + "\r";
        node.typedName = true;
      }
      const std::string key = node.typing.substr(0, 1);
      node.typing.erase(0, 1);
      if (key != "\r" && key != " ") {
        SendKey(node, key, now);
        node.echoOf = key[0];
      } else {
        SendKey(node, key, now);
      }
      if (!node.typing.empty()) {
        // The rest of the name follows at typing pace, whatever the door shows meanwhile.
        node.keyDue = true;
        node.keyAt = now + Pace();
      }
      return;
    }
    case Prompt::Selection: {
      std::string key;
      if (node.ending || --node.commandsLeft <= 0) {
        key = "Q";
      } else {
        const int roll = Uniform(0, 99);
        if (roll < 6)
          key = "C";
        else if (roll < 11)
          key = "T";
        else if (roll < 15)
          key = "S";
        else if (roll < 18)
          key = "A";
        else if (roll < 20)
          key = "R";
        else
          key = std::string(1, "12346789"[Uniform(0, 7)]);
      }
      node.responseWhere = "after \"" + key + "\" at Selection:";
      SendKey(node, key, now);
      if (key[0] >= '1' && key[0] <= '9') node.awaitMove = true;
      if (key == "Q" && node.fault == Fault::KillWhileSaving && !node.killed && !stopping_) {
        node.killAt = true;
        node.killTime = now + std::chrono::milliseconds(Uniform(0, 60));
      }
      return;
    }
    case Prompt::Instructions:
      SendKey(node, "\r", now);
      return;
    case Prompt::YesNo: {
      const bool another = node.screen.text.find("another one") != std::string::npos;
      SendKey(node, another ? (node.ending || Chance(0.4) ? "N" : "Y") : "Y", now);
      return;
    }
    case Prompt::SelectOffer:
      SendKey(node, Chance(0.3) ? "S" : "N", now);
      return;
    case Prompt::AnyKey:
      SendKey(node, " ", now);
      return;
    case Prompt::Enter:
      SendKey(node, "\r", now);
      return;
    case Prompt::None:
      // A pause this caller does not know: Enter, or another key when Enter did nothing.
      node.blindEnter = !node.blindEnter;
      SendKey(node, node.blindEnter ? "\r" : "N", now);
      return;
  }
}

void Soak::Ended(Node& node, int status, const rusage& usage, Clock::time_point now) {
  const double wall = std::chrono::duration<double>(now - node.visitStart).count();
  if (node.idle) {
    if (node.idleMeasured) {
      figures_.idleCpu += node.idleCpuLast - node.idleCpuStart;
      figures_.idleWall +=
          std::chrono::duration<double>(node.idleLastReading - node.idleSince).count();
    }
  } else {
    figures_.activeCpu += RusageSeconds(usage);
    figures_.activeWall += wall;
  }
  const std::string who = "node " + std::to_string(node.number) + " (" +
                          users_[static_cast<size_t>(node.user)].name + ", " +
                          FaultName(node.fault) + ")";
  if (!node.killed) {
    const bool exited = WIFEXITED(status);
    if (!exited) NoteFault(who + ": the door ended by signal " + std::to_string(WTERMSIG(status)));
    if (!node.hungUp && !node.stopped && exited && WEXITSTATUS(status) != 0)
      NoteFault(who + ": the door ended with status " + std::to_string(WEXITSTATUS(status)));
    if (!node.hungUp && exited) ++figures_.visits;
    if (!node.telnet) {
      struct stat st {};
      if (::stat(node.dropFile.c_str(), &st) != 0 || st.st_mtime < 1000000001)
        NoteFault(who + ": the drop file was not written back");
    }
  }
  if (node.link >= 0) ::close(node.link);
  node.link = -1;
  node.pid = -1;
  users_[static_cast<size_t>(node.user)].online = false;
  node.nextVisit = now + std::chrono::milliseconds(Uniform(500, 3000));
}

void Soak::ReapNodes(Clock::time_point now) {
  for (;;) {
    int status = 0;
    rusage usage{};
    const pid_t pid = ::wait4(-1, &status, WNOHANG, &usage);
    if (pid <= 0) return;
    for (Node& node : nodes_)
      if (node.pid == pid) Ended(node, status, usage, now);
  }
}

void Soak::ReadCat(Clock::time_point now) {
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(catLink_, buffer, sizeof buffer);
    if (n <= 0) break;
    if (catEcho_ != 0 && std::memchr(buffer, catEcho_, static_cast<size_t>(n)) != nullptr) {
      figures_.cat.push_back(Millis(now - catSentAt_));
      catEcho_ = 0;
    }
  }
}

// Types into cat where the callers' keys are typed, at the end of a round, so both are timed
// alike.
void Soak::TypeIntoCat(Clock::time_point now) {
  if (now < catNextKey_ || catEcho_ != 0) return;
  const char key = static_cast<char>('A' + Uniform(0, 25));
  if (::write(catLink_, &key, 1) == 1) {
    catEcho_ = key;
    catSentAt_ = Clock::now();
  }
  catNextKey_ = now + Pace();
}

// Daily.fil set back a day, under the door's own lock, as a sysop's tool would: the next caller
// runs the daily program.
void Soak::SetDayBack() {
  const int lock = ::open((game_ / "daily.lck").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  while (lock >= 0 && ::fcntl(lock, F_OFD_SETLKW, &whole) != 0 && errno == EINTR) {
  }
  WriteFile(game_ / "Daily.tmp", DateText(1) + "\r\n");
  fs::rename(game_ / "Daily.tmp", game_ / "Daily.fil");
  dayBackTime_ = fs::last_write_time(game_ / "Daily.fil");
  if (lock >= 0) ::close(lock);
  dayBackDone_ = true;
}

bool Soak::AnyRunning() const {
  for (const Node& node : nodes_)
    if (node.pid > 0) return true;
  return false;
}

void Soak::Run() {
  start_ = Clock::now();
  const auto runEnd = start_ + std::chrono::milliseconds(static_cast<long long>(minutes_ * 60000));
  dayBackAt_ = start_ + (runEnd - start_) * 2 / 5;
  std::string catTerminal;
  if (OpenTerminal(catLink_, catTerminal)) cat_ = Start({"/bin/cat"}, "/", catTerminal, -1, true);
  catNextKey_ = start_ + std::chrono::seconds(1);
  for (Node& node : nodes_) node.nextVisit = start_ + std::chrono::milliseconds(Uniform(0, 2000));
  Clock::time_point lastReading = start_;
  Clock::time_point endLimit;
  for (;;) {
    Clock::time_point now = Clock::now();
    if (!stopping_ && now >= runEnd) {
      stopping_ = true;
      endLimit = now + kEndLimit;
      for (Node& node : nodes_) {
        node.ending = true;
        node.killAt = false;
        if (node.pid > 0 && node.idle && !node.killed && !node.hungUp) HangUp(node, now);
      }
    }
    if (stopping_ && (!AnyRunning() || now >= endLimit)) break;
    if (!dayBackDone_ && now >= dayBackAt_) SetDayBack();

    std::vector<pollfd> fds;
    std::vector<Node*> owners;
    for (Node& node : nodes_) {
      if (node.pid > 0 && node.link >= 0 && !node.stopped) {
        fds.push_back({node.link, POLLIN, 0});
        owners.push_back(&node);
      }
    }
    if (catLink_ >= 0) fds.push_back({catLink_, POLLIN, 0});
    ::poll(fds.data(), fds.size(), 20);
    now = Clock::now();
    if (catLink_ >= 0) ReadCat(now);
    for (size_t i = 0; i < owners.size(); ++i)
      if (fds[i].revents != 0) Receive(*owners[i], now);
    ReapNodes(now);
    for (Node& node : nodes_) {
      if (node.pid < 0) {
        if (!stopping_ && now >= node.nextVisit) StartVisit(node, now);
      } else {
        React(node, now);
        if (node.hungUp && !node.killed && now - node.hangUpTime > std::chrono::seconds(30)) {
          NoteFault("node " + std::to_string(node.number) +
                    ": the door did not end after the hang-up");
          Kill(node);
        }
      }
    }
    if (now - lastReading >= std::chrono::seconds(1)) {
      lastReading = now;
      for (Node& node : nodes_) {
        if (node.pid > 0 && node.idleMeasured && !node.hungUp) {
          node.idleCpuLast = CpuSeconds(node.pid);
          node.idleLastReading = now;
        }
      }
    }
    if (catLink_ >= 0) TypeIntoCat(Clock::now());
  }
  for (Node& node : nodes_) {
    if (node.pid > 0) {
      NoteFault("node " + std::to_string(node.number) +
                ": the door had not ended when the run did");
      ::kill(-node.pid, SIGKILL);
      node.killed = true;
    }
  }
  while (AnyRunning()) {
    ReapNodes(Clock::now());
    ::usleep(10000);
  }
  if (cat_ > 0) {
    ::kill(cat_, SIGKILL);
    ::waitpid(cat_, nullptr, 0);
  }
  if (catLink_ >= 0) ::close(catLink_);
}

// ---------------------------------------------------------------------------------------------
// The checks after the run

void Soak::CheckRegister() {
  std::string bytes;
  if (!ReadFile(game_ / "user.qlr", bytes)) {
    NoteFault("register: user.qlr cannot be read");
    return;
  }
  const size_t whole = quill::kDetectiveRecordSize * quill::kMaxDetectives;
  if (bytes.size() != whole)
    NoteFault("register: user.qlr holds " + std::to_string(bytes.size()) + " bytes, not " +
              std::to_string(whole));
  std::map<std::string, const BoardUser*> byOwner;
  for (const BoardUser& user : users_) byOwner[OwnerOf(user)] = &user;
  std::set<std::string> seen;
  int used = 0;
  for (int slot = 1; slot <= quill::kMaxDetectives; ++slot) {
    const size_t at = quill::kDetectiveRecordSize * static_cast<size_t>(slot - 1);
    if (at + quill::kDetectiveRecordSize > bytes.size()) break;
    const std::string raw = bytes.substr(at, quill::kDetectiveRecordSize);
    const quill::DetectiveRecord record = quill::DecodeDetective(raw);
    const std::string where = "register slot " + std::to_string(slot) + ": ";
    if (quill::EncodeDetective(record) != raw) NoteFault(where + "not a whole record");
    if (quill::IsFreeSlot(record)) continue;
    ++used;
    const auto owner = byOwner.find(record.ownerName);
    if (owner == byOwner.end()) {
      NoteFault(where + "owner \"" + record.ownerName + "\" is no caller of this run");
      continue;
    }
    if (!seen.insert(record.ownerName).second) NoteFault(where + record.ownerName + " twice");
    std::string detective = record.detectiveName;
    while (!detective.empty() && detective.back() == ' ') detective.pop_back();
    if (detective != owner->second->detective)
      NoteFault(where + record.ownerName + " holds detective \"" + detective + "\", not \"" +
                owner->second->detective + "\"");
    const std::string& date = record.lastPlayed;
    const bool dateOk =
        date == "00/00/0000" || (date.size() == 10 && date[2] == '-' && date[5] == '-');
    if (!dateOk) NoteFault(where + "last played \"" + date + "\" is no date");
  }
  for (const BoardUser& user : users_)
    if (user.registered && seen.count(OwnerOf(user)) == 0)
      NoteFault("register: the detective of " + user.name + " is lost");
  std::printf("register: %d of %d records in use\n", used, quill::kMaxDetectives);
}

void Soak::CheckCaseCopies() {
  std::string bytes;
  ReadFile(game_ / "user.qlr", bytes);
  int loaded = 0;
  for (int slot = 1; slot <= quill::kMaxDetectives; ++slot) {
    const size_t at = quill::kDetectiveRecordSize * static_cast<size_t>(slot - 1);
    if (at + quill::kDetectiveRecordSize > bytes.size()) break;
    const quill::DetectiveRecord record =
        quill::DecodeDetective(bytes.substr(at, quill::kDetectiveRecordSize));
    // A detective saved at least once has his copies of the day's cases.
    if (quill::IsFreeSlot(record) || record.lastPlayed == "00/00/0000") continue;
    for (int n = 1; n <= kCasesPerDay; ++n) {
      const std::string digit = std::to_string(n) + "." + std::to_string(slot);
      std::string caseText, mapText;
      quill::CaseData data;
      quill::HouseMap map;
      if (!ReadFile(game_ / ("case" + digit), caseText) ||
          quill::ParseCaseFile(caseText, data) != 0)
        NoteFault("case copy case" + digit + " of " + record.ownerName + " does not load");
      else if (!ReadFile(game_ / ("cord" + digit), mapText) ||
               quill::ParseMapFile(mapText, data, map) != 0)
        NoteFault("case copy cord" + digit + " of " + record.ownerName + " does not load");
      else
        ++loaded;
    }
  }
  for (int n = 1; n <= kCasesPerDay; ++n) {
    const std::string name = std::to_string(n) + ".mas";
    std::string caseText, mapText;
    quill::CaseData data;
    quill::HouseMap map;
    if (!ReadFile(game_ / ("case" + name), caseText) || quill::ParseCaseFile(caseText, data) != 0 ||
        !ReadFile(game_ / ("cord" + name), mapText) || quill::ParseMapFile(mapText, data, map) != 0)
      NoteFault("master case " + std::to_string(n) + " does not load");
    else if (dayBackDone_ && fs::last_write_time(game_ / ("case" + name)) < dayBackTime_)
      NoteFault("master case " + std::to_string(n) + " was not made again on the new day");
  }
  std::string daily;
  ReadFile(game_ / "Daily.fil", daily);
  if (daily != DateText(0) + "\r\n") NoteFault("Daily.fil does not hold today's date");
  std::printf("case copies: %d cases of detectives load\n", loaded);
}

void Soak::CheckHallOfFame() {
  std::string text;
  if (ReadFile(game_ / "score.fil", text) && text.size() != 360)
    NoteFault("score.fil holds " + std::to_string(text.size()) + " bytes, not ten places of 36");
  if (!ReadFile(game_ / "score.txt", text) || text.find("Top Scores") == std::string::npos)
    NoteFault("score.txt is missing or no whole page");
  if (!ReadFile(game_ / "top.qlr", text) || text.empty()) NoteFault("top.qlr is missing or empty");
}

// Only the game's own files may remain; and no node may still hold a lock.
void Soak::CheckLeftovers() {
  auto expected = [&](const std::string& name, bool inNodeFolder) {
    if (inNodeFolder) return name == "DOOR.SYS" || name == "DOOR32.SYS";
    if (installed_.count(name) != 0) return true;
    static const std::set<std::string> kGameFiles = {"Daily.fil", "score.fil", "score.txt",
                                                     "daily.lck", "score.lck", "visits.lck"};
    if (kGameFiles.count(name) != 0) return true;
    if (name.rfind("node", 0) == 0) return true;  // the nodes' folders and configurations
    // The day's masters and the detectives' copies: caseD.mas, cordD.R
    if ((name.rfind("case", 0) == 0 || name.rfind("cord", 0) == 0) && name.size() >= 7 &&
        name[5] == '.') {
      const std::string rest = name.substr(6);
      if (rest == "mas") return true;
      return !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos;
    }
    return false;
  };
  for (const auto& entry : fs::recursive_directory_iterator(game_)) {
    if (entry.is_directory()) continue;
    const bool inNode = entry.path().parent_path() != game_;
    const std::string name = entry.path().filename().string();
    if (name == "VANTRY.ERR") {
      std::string log;
      ReadFile(entry.path(), log);
      std::istringstream lines(log);
      for (std::string line; std::getline(lines, line);)
        NoteFault("error log: " + line.substr(0, line.find('\r')));
      continue;
    }
    // A killed node cannot remove the socket it offered for watching, "nodes/<node>.<pid>.sock".
    if (entry.path().parent_path() == game_ / "nodes" && name.size() > 5 &&
        name.compare(name.size() - 5, 5, ".sock") == 0) {
      const size_t dot = name.find('.');
      const pid_t owner = static_cast<pid_t>(std::atoi(name.c_str() + dot + 1));
      if (killedPids_.count(owner) != 0) continue;
    }
    if (!expected(name, inNode))
      NoteFault("left behind: " + fs::relative(entry.path(), game_).string());
  }
  for (const char* name : {"user.qlr", "daily.lck", "score.lck", "visits.lck", "top.qlr"}) {
    const int fd = ::open((game_ / name).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
      NoteFault(std::string("a lock is still held on ") + name);
    ::close(fd);
  }
}

void Soak::Check() {
  CheckRegister();
  CheckCaseCopies();
  CheckHallOfFame();
  CheckLeftovers();
}

void Soak::Report() const {
  const Figures& f = figures_;
  const double echoMedian = Percentile(f.echo, 0.5);
  const double catMedian = Percentile(f.cat, 0.5);
  std::printf("faults thrown in: %d kills, %d hang-ups, %d callers who stopped reading\n", f.kills,
              f.hangUps, f.stops);
  std::printf("newcomers who met a full game: %d; pauses answered blind: %d\n", f.fullGames,
              f.silentPauses);
  std::printf("key to echo (%zu keys): median %.3f ms, 99th percentile %.3f ms\n", f.echo.size(),
              echoMedian, Percentile(f.echo, 0.99));
  std::printf("cat over a pseudo-terminal (%zu keys): median %.3f ms, 99th percentile %.3f ms\n",
              f.cat.size(), catMedian, Percentile(f.cat, 0.99));
  std::printf("echo against cat: x%.2f\n", catMedian > 0 ? echoMedian / catMedian : 0.0);
  std::printf("move key to Selection: (%zu moves): median %.3f ms, 99th percentile %.3f ms\n",
              f.move.size(), Percentile(f.move, 0.5), Percentile(f.move, 0.99));
  std::printf("slowest response to a key: %.1f ms, %s\n", f.slowest, f.slowestWhere.c_str());
  std::printf("processor time per active node: %.2f %% of a core (%.1f s in %.0f node-seconds)\n",
              f.activeWall > 0 ? 100 * f.activeCpu / f.activeWall : 0.0, f.activeCpu, f.activeWall);
  int idleNodes = 0;
  for (const Node& node : nodes_) idleNodes += node.idle ? 1 : 0;
  const double idlePercent = f.idleWall > 0 ? 100 * f.idleCpu / f.idleWall * idleNodes : 0.0;
  std::printf("processor time of all %d idle nodes: %.3f %% of a core\n", idleNodes, idlePercent);
  const double elapsed = minutes_ > 0 ? minutes_ : 1;
  std::printf("visits: %d, %.1f per minute (%d of them newcomers who met a full game)\n",
              f.visits, f.visits / elapsed, f.fullGames);
  for (const std::string& fault : f.faults) std::printf("FAULT: %s\n", fault.c_str());
  char minutesText[32];
  std::snprintf(minutesText, sizeof minutesText, "%g", minutes_);
  std::printf(
      "soak: %zu nodes, %s min, %d visits, echo median %.2f ms (cat %.2f ms), p99 %.1f ms, "
      "idle %.2f %%, faults %zu\n",
      nodes_.size(), minutesText, f.visits, echoMedian, catMedian, Percentile(f.echo, 0.99),
      idlePercent, f.faults.size());
}

}  // namespace

int main(int argc, char** argv) {
  int nodes = 64;
  double minutes = 30;
  unsigned seed = static_cast<unsigned>(::time(nullptr));
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--nodes" && hasValue) {
      nodes = std::atoi(argv[++i]);
    } else if (option == "--minutes" && hasValue) {
      minutes = std::atof(argv[++i]);
    } else if (option == "--seed" && hasValue) {
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (option == "--keep") {
      keep = true;
    } else {
      std::fprintf(stderr, "usage: bench_soak [--nodes N] [--minutes M] [--seed S] [--keep]\n");
      return 2;
    }
  }
  if (nodes < 1 || minutes <= 0) {
    std::fprintf(stderr, "bench_soak: --nodes and --minutes must be positive\n");
    return 2;
  }
  ::setenv(quill::kReplayDateVariable, kSoakDay, 0);
  if (!quill::ParseReplayDate(std::getenv(quill::kReplayDateVariable))) {
    std::fprintf(stderr, "bench_soak: QUILLMOOR_DATE is no date YYYY-MM-DD[THH:MM:SS]\n");
    return 2;
  }
  ::signal(SIGPIPE, SIG_IGN);
  char pattern[] = "/tmp/quill-soak-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const fs::path game = pattern;
  std::printf("soak: %d nodes for %g minutes in %s (seed %u, replay clock from %s)\n", nodes,
              minutes, game.c_str(), seed, std::getenv(quill::kReplayDateVariable));
  std::fflush(stdout);
  Soak soak(nodes, minutes, seed);
  if (!soak.Prepare(game)) return 1;
  soak.Run();
  soak.Check();
  soak.Report();
  if (!keep) fs::remove_all(game);
  return soak.FaultCount() == 0 ? 0 : 1;
}
