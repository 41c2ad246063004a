// What the door server costs a caller: N callers (64 unless given) through qserver on loopback
// (the rlogin entry; the server starts each door on a socket) beside N doors started directly on
// pseudo-terminals, as a board starts them, handed the same files. Each caller waits at the
// detective-name prompt; then every caller in turn types a key and the time to its echo is taken,
// 20 keys each, a caller through the server and one direct taking turns. Printed: the setup of a
// call through the server (connect to the first byte of the opening picture), the echo medians both
// ways, the server's processor time per key, the echo through the server while 500 half-open
// connections stand, and the memory of the server and its doors per caller. Needs qserver,
// quillmoor, qsetup and daily beside it.
//
//   bench_server_callers [N]
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/child_program.h"
#include "platform/directories.h"
#include "platform/network.h"
#include "server/node_handover.h"
#include "server/server_config.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kHalfOpen = 500;
constexpr int kKeysEach = 20;

double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
}

// One caller's line: a socket to the server or a door's pseudo-terminal master. The terminal
// answers the door's cursor-position questions as a real one does.
struct Line {
  int fd = -1;
  std::string seen;

  // Reads what waits within `millis`; false when the line closed.
  bool Pump(int millis) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, millis) <= 0) return true;
    std::string got;
    if (quill::ReadAvailable(fd, got, 65536) == quill::ReadOutcome::kClosed) return false;
    for (size_t at = 0; (at = got.find("\x1b[6n", at)) != std::string::npos; at += 4) {
      std::string answer = "\x1b[24;80R";
      quill::WriteAvailable(fd, answer);
    }
    seen += got;
    return true;
  }

  bool WaitFor(const std::string& text, int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (seen.find(text) == std::string::npos) {
      if (Clock::now() > end || !Pump(100)) return false;
    }
    return true;
  }

  void Send(std::string bytes) {
    while (!bytes.empty() && quill::WriteAvailable(fd, bytes)) {
    }
  }
};

// Brings a caller from the start of the door to the name prompt.
bool ToNamePrompt(Line& line) {
  if (!line.WaitFor("instructions?", 120)) return false;
  line.Send("N\r");
  return line.WaitFor("Detective:", 60);
}

// Types a letter (or, every other time, erases it) and takes the time to its first echoed byte.
double EchoMillis(Line& line, int key) {
  line.seen.clear();
  line.Pump(0);
  line.seen.clear();
  const auto sent = Clock::now();
  line.Send(key % 2 == 0 ? "a" : "\x7f");
  while (line.seen.empty() && MillisSince(sent) < 5000 && line.Pump(50)) {
  }
  return MillisSince(sent);
}

// Every caller in turn types a key, 20 keys each; the two groups of callers take turns key by
// key, so that both meet the same moments of a busy machine.
std::vector<std::vector<double>> Echoes(const std::vector<std::vector<Line>*>& groups) {
  std::vector<std::vector<double>> echoes(groups.size());
  for (int key = 0; key < kKeysEach; ++key) {
    for (size_t i = 0; i < groups[0]->size(); ++i) {
      for (size_t group = 0; group < groups.size(); ++group)
        echoes[group].push_back(EchoMillis((*groups[group])[i], key));
    }
  }
  return echoes;
}

// The processor time a process has used so far, in milliseconds.
double ProcessorMillis(pid_t pid) {
  clockid_t clock;
  timespec used{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) return 0;
  return used.tv_sec * 1000.0 + used.tv_nsec / 1e6;
}

long ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kilobytes = 0;
      status >> kilobytes;
      return kilobytes;
    }
  }
  return 0;
}

long TreeKilobytes(pid_t root) {
  long total = ResidentKilobytes(root);
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    int parent = 0;
    char state = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == root)
      total += ResidentKilobytes(std::stoi(name));
  }
  return total;
}

int Connect(int port) {
  std::string error;
  const int fd = quill::ConnectTo("127.0.0.1", port, 5000, error);
  if (fd < 0) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  const int callers = argc > 1 ? std::atoi(argv[1]) : 64;
  signal(SIGPIPE, SIG_IGN);
  const std::string bin = quill::RunningProgramDirectory();
  char pattern[] = "/tmp/quill-bench-server-XXXXXX";
  const std::string root = mkdtemp(pattern);
  quill::BoardEntry board;
  board.tag = "BENCH";
  board.name = "Bench";
  board.maxCallers = callers;
  board.maxMinutes = 60;
  for (const char* game : {"served", "direct"}) {
    Run(bin + "/qsetup " + root + "/" + game + " >/dev/null");
    Run(bin + "/daily --seed 1 --cases 3 --dir " + root + "/" + game + " >/dev/null");
  }
  const std::string secret = "benchsecret";
  const auto hash = quill::HashSecret(secret);
  char hex[65];
  for (size_t i = 0; i < hash.size(); ++i) std::snprintf(hex + 2 * i, 3, "%02x", hash[i]);
  // The listening socket is made here and handed over as a service manager does: it takes
  // connections before the server runs, and its port is one nothing else holds.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t boundSize = sizeof bound;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
      listen(listener, 1024) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &boundSize) != 0) {
    std::perror("cannot listen on loopback");
    return 1;
  }
  const int port = ntohs(bound.sin_port);
  {
    std::ofstream config(root + "/qserver.conf");
    config << "door = " << bin << "/quillmoor\ncallers = " << callers
           << "\n[BENCH]\ngame = " << root << "/served\nsecret hash = " << hex
           << "\ncallers = " << callers << "\nminutes = 60\n";
  }
  const pid_t server = fork();
  if (server == 0) {
    const int log = open((root + "/qserver.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(log, 2);
    dup2(listener, 3);
    setenv("LISTEN_FDS", "1", 1);
    setenv("LISTEN_PID", std::to_string(getpid()).c_str(), 1);
    execl((bin + "/qserver").c_str(), "qserver", (root + "/qserver.conf").c_str(), nullptr);
    _exit(127);
  }
  close(listener);
  usleep(500000);
  const long serverIdle = ResidentKilobytes(server);

  std::vector<Line> served(static_cast<size_t>(callers));
  std::vector<double> setups;
  for (int i = 0; i < callers; ++i) {
    Line& line = served[static_cast<size_t>(i)];
    const auto start = Clock::now();
    line.fd = Connect(port);
    // The opening, then the caller's 80 x 25 window size right behind it.
    line.Send(std::string("\0", 1) + secret + std::string("\0[BENCH]Caller", 14) +
              std::to_string(i) + std::string("\0ansi/38400\0", 12) +
              std::string("\xff\xffss\0\x19\0\x50\0\0\0\0", 12));
    // The opening picture's frame begins with its top left corner, in code page 437 (the
    // caller named no other character set).
    if (!line.WaitFor("\xc9\xcd", 120)) {
      std::fprintf(stderr, "caller %d: no opening screen\n", i);
      return 1;
    }
    setups.push_back(MillisSince(start));
  }
  std::vector<Line> direct(static_cast<size_t>(callers));
  std::vector<pid_t> directDoors;
  board.gameDirectory = root + "/direct";
  for (int i = 0; i < callers; ++i) {
    quill::NodeCall call{.handle = "Caller" + std::to_string(i),
                         .node = i + 1,
                         .minutes = 60,
                         .ansi = true,
                         .columns = 80,
                         .rows = 25};
    quill::DoorStart start;
    std::string error = quill::WriteNodeFiles(board, call, start);
    const quill::ChildProgram door = quill::StartOnPseudoTerminal(
        bin + "/quillmoor", {start.configPath}, board.gameDirectory,
        {{"DOOR_LINK", "stdio"}, {"BBSDEV_DRP", start.bbsDevPath}}, 80, 25, error);
    if (door.pid < 0) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    direct[static_cast<size_t>(i)].fd = door.link;
    directDoors.push_back(door.pid);
  }
  for (std::vector<Line>* group : {&served, &direct}) {
    for (Line& line : *group) {
      if (!ToNamePrompt(line)) {
        std::fprintf(stderr, "a caller did not reach the name prompt\n");
        return 1;
      }
    }
  }
  const long serverTree = TreeKilobytes(server);
  const double serverBefore = ProcessorMillis(server);
  const auto echoes = Echoes({&served, &direct});
  // The server's own work for each key and its echo: what is left of the difference is the
  // waking of one more process twice.
  const double serverPerKey =
      (ProcessorMillis(server) - serverBefore) * 1000.0 / static_cast<double>(echoes[0].size());
  const double servedEcho = Median(echoes[0]);
  const double directEcho = Median(echoes[1]);

  std::vector<int> halfOpen;
  for (int i = 0; i < kHalfOpen; ++i) {
    halfOpen.push_back(Connect(port));
    std::string start("\0secret\0[BEN", 12);
    quill::WriteAvailable(halfOpen.back(), start);
  }
  usleep(1000000);  // the server has taken them all in: they stand
  const double strainedEcho = Median(Echoes({&served})[0]);
  for (int fd : halfOpen) close(fd);

  for (Line& line : served) close(line.fd);
  for (Line& line : direct) close(line.fd);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  for (pid_t pid : directDoors) waitpid(pid, nullptr, 0);
  std::filesystem::remove_all(root);

  const double perCaller = static_cast<double>(serverTree - serverIdle) / callers / 1024.0;
  std::printf("setup through the server, median: %.1f ms\n", Median(setups));
  std::printf("echo through the server %.2f ms, direct %.2f ms (ratio %.2f)\n", servedEcho,
              directEcho, directEcho > 0 ? servedEcho / directEcho : 0.0);
  std::printf("the server's processor time per key and its echo: %.0f us\n", serverPerKey);
  std::printf("echo through the server with %d half-open connections standing: %.2f ms\n",
              kHalfOpen, strainedEcho);
  std::printf("server alone %.1f MB; server and its doors %.1f MB\n", serverIdle / 1024.0,
              serverTree / 1024.0);
  std::printf(
      "server: %d callers, echo median %.2f ms (direct %.2f ms), setup %.0f ms, rss %.1f MB per "
      "caller\n",
      callers, servedEcho, directEcho, Median(setups), perCaller);
  return 0;
}
