// The run: the game directory set up, visits started and reaped on every node, faults planned,
// the day set back part way through, and cat typed into as the yardstick.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/soak/soak.h"

namespace quill::bench::soak {

// The fault's name as it appears in a node's fault lines.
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

// Returns false when any of the four programs is missing beside this one or when qsetup does not
// exit 0. Otherwise it records the files qsetup made and gives each node its number, its kind, a
// folder and a configuration file.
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
    // With kIdleEvery 8 and kTelnetEvery 4, nodes 8 and 16 are idle and nodes 2, 6, 10 and 14 are
    // telnet; an idle node is never telnet.
    node.idle = node.number % kIdleEvery == 0;
    node.telnet = !node.idle && node.number % kTelnetEvery == 2;
    const fs::path folder = game / ("node" + std::to_string(node.number));
    fs::create_directories(folder);
    node.dropFile = folder / (node.telnet ? "DOOR32.SYS" : "DOOR.SYS");
    node.configuration = game / ("node" + std::to_string(node.number) + ".cfg");
    // The configuration names the node's drop file first and ends with kCasesPerDay; lines end in
    // CR LF.
    WriteFile(node.configuration, node.dropFile.string() +
                                      "\r\nSoak Board\r\nSally\r\nSysop\r\n\r\n\r\n\r\n" +
                                      std::to_string(kCasesPerDay) + "\r\n");
  }
  return true;
}

// A board user not on another node; now and then a newcomer instead.
int Soak::PickUser() {
  // Four calls in a hundred add a new caller after the fixed ones. With 48 board users, the first
  // newcomer is entry 48 with n 1. Letters gets n modulo 676, so both of its letters stay between
  // A and Z.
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
  // -1 when every board user is online; StartVisit then tries again a second later.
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
  // Only the first visit of an odd-numbered node takes the next kind in turn, so the first four
  // such visits meet four different kinds.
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
    // The soak keeps pair[0], made non-blocking for polling. pair[1] loses close-on-exec so it
    // survives exec into the door, and its number is written in DOOR32.SYS.
    node.link = pair[0];
    ::fcntl(node.link, F_SETFL, O_NONBLOCK);
    keep = pair[1];
    ::fcntl(keep, F_SETFD, 0);
    WriteFile(node.dropFile, "2\r\n" + std::to_string(keep) + "\r\n38400\r\nSoak Board\r\n" +
                                 std::to_string(user + 1) + "\r\n" + caller.name + "\r\n" +
                                 caller.name + "\r\n10\r\n60\r\n1\r\n" + n + "\r\n");
  } else {
    if (!OpenTerminal(node.link, terminal)) return;
    // A fixed DOOR.SYS with the node number on the fourth line and the caller's name on the tenth,
    // every line ended by CR LF.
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
  // The parent closes its copy of the door's socket end, so only the door holds it.
  if (keep >= 0) ::close(keep);
  node.user = user;
  node.visitStart = now;
  node.lastOutput = now;
  // The Node is used again for every visit, so each field a visit uses is reset here.
  node.screen = Screen();
  node.ending = stopping_;
  node.commandsLeft = Uniform(10, 50);
  node.keysSent = 0;
  node.typing.clear();
  node.keyAt.reset();
  node.sawFull = node.typedName = false;
  node.state = VisitState::Playing;
  node.awaitResponse = node.awaitMove = false;
  node.echoOf = 0;
  node.idleReading.reset();
  ++node.visits;
  PlanFault(node);
  // A Kill with faultKey 0 fires within 1.5 s of the start, while the door may still be starting
  // up.
  if (node.fault == Fault::Kill && node.faultKey == 0) {
    node.state = VisitState::KillDue;
    node.killTime = now + std::chrono::milliseconds(Uniform(0, 1500));
  }
}

// Closing the soak's end of the link is the hang-up the door sees. Run waits 30 s from hangUpTime
// before it kills the door.
void Soak::HangUp(Node& node, Clock::time_point now) {
  if (node.link >= 0) ::close(node.link);
  node.link = -1;
  node.state = VisitState::HungUp;
  node.hangUpTime = now;
  node.awaitResponse = node.awaitMove = false;
  ++figures_.hangUps;
}

void Soak::Kill(Node& node) {
  // The node and whatever it started (daily, qscore) die at once, as in a crash.
  ::kill(-node.pid, SIGKILL);
  killedPids_.insert(node.pid);
  node.state = VisitState::Killed;
  ++figures_.kills;
}

// Idle visits add only the span between their first and last processor readings, and active ones
// add their rusage against the visit's wall time. Killed visits skip the exit checks; others count
// as a visit when the door exited and the caller did not hang up.
void Soak::Ended(Node& node, int status, const rusage& usage, Clock::time_point now) {
  const double wall = std::chrono::duration<double>(now - node.visitStart).count();
  if (node.idle) {
    if (const std::optional<IdleReading>& reading = node.idleReading) {
      figures_.idleCpu += reading->cpuLast - reading->cpuStart;
      figures_.idleWall += std::chrono::duration<double>(reading->last - reading->since).count();
    }
  } else {
    figures_.activeCpu += RusageSeconds(usage);
    figures_.activeWall += wall;
  }
  const std::string who = "node " + std::to_string(node.number) + " (" +
                          users_[static_cast<size_t>(node.user)].name + ", " +
                          FaultName(node.fault) + ")";
  if (node.state != VisitState::Killed) {
    const bool exited = WIFEXITED(status);
    // A caller who hung up or stopped reading may leave a door that ends as it can.
    const bool callerLeft =
        node.state == VisitState::HungUp || node.state == VisitState::StoppedReading;
    if (!exited) NoteFault(who + ": the door ended by signal " + std::to_string(WTERMSIG(status)));
    if (!callerLeft && exited && WEXITSTATUS(status) != 0)
      NoteFault(who + ": the door ended with status " + std::to_string(WEXITSTATUS(status)));
    if (node.state != VisitState::HungUp && exited) ++figures_.visits;
    if (!node.telnet) {
      struct stat st {};
      // Only DOOR.SYS nodes are checked: their drop file must have a newer modification time than
      // the one StartVisit set.
      if (::stat(node.dropFile.c_str(), &st) != 0 || st.st_mtime < 1000000001)
        NoteFault(who + ": the drop file was not written back");
    }
  }
  if (node.link >= 0) ::close(node.link);
  node.link = -1;
  node.pid = -1;
  users_[static_cast<size_t>(node.user)].online = false;
  // The node waits 0.5 to 3 s before its next visit.
  node.nextVisit = now + std::chrono::milliseconds(Uniform(500, 3000));
}

void Soak::ReapNodes(Clock::time_point now) {
  for (;;) {
    int status = 0;
    rusage usage{};
    // Collects every ended child without blocking until none is left; a pid that matches no node
    // is dropped.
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
    // A sample is taken when the typed letter comes back in cat's output; reading stops when the
    // non-blocking master has nothing more.
    if (catEcho_ != 0 && std::memchr(buffer, catEcho_, static_cast<size_t>(n)) != nullptr) {
      figures_.cat.push_back(Millis(now - catSentAt_));
      catEcho_ = 0;
    }
  }
}

// Types into cat where the callers' keys are typed, at the end of a round, so both are timed
// alike.
void Soak::TypeIntoCat(Clock::time_point now) {
  // Only one key is out at a time: nothing is typed while its echo is awaited, and the next key
  // follows 200 to 800 ms later.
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
  // Waits for a write lock on the whole of daily.lck, trying again only on EINTR; when the file
  // cannot be opened, the date is written without the lock.
  const int lock = ::open((game_ / "daily.lck").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  while (lock >= 0 && ::fcntl(lock, F_OFD_SETLKW, &whole) != 0 && errno == EINTR) {
  }
  // Writing to Daily.tmp and renaming it means a reader finds either the old Daily.fil or the
  // whole new one; dayBackTime_ records the result.
  WriteFile(game_ / "Daily.tmp", PlayDateText(1) + "\r\n");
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
  // The day is set back two fifths of the way in, so a 10-minute run does it at 4 minutes.
  dayBackAt_ = start_ + (runEnd - start_) * 2 / 5;
  std::string catTerminal;
  if (OpenTerminal(catLink_, catTerminal)) cat_ = Start({"/bin/cat"}, "/", catTerminal, -1, true);
  catNextKey_ = start_ + std::chrono::seconds(1);
  // Nodes start their first visits spread over 2 s, not all at once.
  for (Node& node : nodes_) node.nextVisit = start_ + std::chrono::milliseconds(Uniform(0, 2000));
  Clock::time_point lastReading = start_;
  Clock::time_point endLimit;
  for (;;) {
    Clock::time_point now = Clock::now();
    // At the end no new visits start, kills planned for start-up are called off and idle callers
    // hang up. The loop then waits up to kEndLimit for the doors to end.
    if (!stopping_ && now >= runEnd) {
      stopping_ = true;
      endLimit = now + kEndLimit;
      for (Node& node : nodes_) {
        node.ending = true;
        if (node.state == VisitState::KillDue) node.state = VisitState::Playing;
        if (node.pid > 0 && node.idle && node.state != VisitState::Killed &&
            node.state != VisitState::HungUp)
          HangUp(node, now);
      }
    }
    if (stopping_ && (!AnyRunning() || now >= endLimit)) break;
    if (!dayBackDone_ && now >= dayBackAt_) SetDayBack();

    // owners[i] belongs to fds[i], and cat's link comes last so the indices agree. StoppedReading
    // nodes are left out, so their output is not read.
    std::vector<pollfd> fds;
    std::vector<Node*> owners;
    for (Node& node : nodes_) {
      if (node.pid > 0 && node.link >= 0 && node.state != VisitState::StoppedReading) {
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
        // A door still running 30 s after its hang-up is a fault, and it is killed.
        if (node.state == VisitState::HungUp && now - node.hangUpTime > std::chrono::seconds(30)) {
          NoteFault("node " + std::to_string(node.number) +
                    ": the door did not end after the hang-up");
          Kill(node);
        }
      }
    }
    // Once a second, idle visits that still have a caller update their latest processor reading.
    if (now - lastReading >= std::chrono::seconds(1)) {
      lastReading = now;
      for (Node& node : nodes_) {
        const bool listening = node.state != VisitState::HungUp && node.state != VisitState::Killed;
        if (node.pid > 0 && node.idleReading && listening) {
          node.idleReading->cpuLast = CpuSeconds(node.pid);
          node.idleReading->last = now;
        }
      }
    }
    if (catLink_ >= 0) TypeIntoCat(Clock::now());
  }
  // Doors still running after the end limit are faults, and their groups are killed.
  for (Node& node : nodes_) {
    if (node.pid > 0) {
      NoteFault("node " + std::to_string(node.number) +
                ": the door had not ended when the run did");
      ::kill(-node.pid, SIGKILL);
      node.state = VisitState::Killed;
    }
  }
  // Reaps until every node's pid is cleared, checking every 10 ms.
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

}  // namespace quill::bench::soak
