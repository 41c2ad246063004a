// Benchmark: what eight quillmoor nodes cost while their callers sit at a prompt. Starts eight
// doors on one fresh game directory, each with a caller on a telnet socket (DOOR32.SYS comm type
// 2), waits until every node shows its first prompt, then measures the processor time the eight
// processes use over a quiet stretch, as a percentage of one core.
//
// Usage: bench_idle_nodes [seconds] [--watch]   (default 10; quillmoor and qsetup are looked up
// beside this program, as the build puts them). With --watch, one sysop's watcher (qsysop watch)
// is attached to every node while it is measured, reading all the door sends it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/terminal_cursor.h"

namespace {

namespace fs = std::filesystem;
namespace bench = quill::bench;

constexpr int kNodes = 8;
constexpr double kGoalPercent = 2.0;
// What every node shows at its first prompt (the instructions question).
constexpr std::string_view kPromptText = "instructions?";
constexpr auto kStartLimit = std::chrono::seconds(120);

struct Node {
  int number = 0;
  pid_t pid = -1;
  int caller = -1;  ///< the caller's end of the socket
  int watcher = -1;  ///< a watcher's connection to the node's console, with --watch
  std::string screen;
  bench::TerminalCursor cursor;  ///< answers the door's probe as a code page 437 terminal
  bool atPrompt = false;
};

fs::path ProgramDirectory() {
  return fs::read_symlink("/proc/self/exe").parent_path();
}

// Starts `program` with `arguments` in `directory`; standard streams on /dev/null, only `keep`
// inherited besides them.
pid_t Start(const fs::path& program, const std::vector<std::string>& arguments,
            const fs::path& directory, int keep) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (::chdir(directory.c_str()) != 0) ::_exit(127);
  const int null = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keep) ::close(fd);
  std::vector<char*> argv;
  std::string name = program.string();
  argv.push_back(name.data());
  std::vector<std::string> copies = arguments;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(name.c_str(), argv.data());
  ::_exit(127);
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Processor time of a live process in seconds: the scheduler's nanosecond count when the
// kernel keeps it, else user + system time in clock ticks (10 ms steps, too coarse for an idle
// door).
double CpuSeconds(pid_t pid) {
  const std::string base = "/proc/" + std::to_string(pid);
  {
    std::ifstream in(base + "/schedstat");
    long long nanoseconds = 0;
    if (in >> nanoseconds) return static_cast<double>(nanoseconds) / 1e9;
  }
  std::ifstream in(base + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold blanks; the fields after it are counted from its closing ")".
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long ticks = 0;
  for (int index = 3; fields >> field && index <= 15; ++index) {
    if (index == 14 || index == 15) ticks += std::stoll(field);
  }
  return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Reads what a node sent; answers the ANSI probe as a terminal would and notes the prompt.
void Drain(Node& node) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::recv(node.caller, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) return;
    node.screen.append(buffer, static_cast<size_t>(n));
    const std::string reply = node.cursor.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    if (!reply.empty()) ::send(node.caller, reply.data(), reply.size(), MSG_NOSIGNAL);
    if (node.screen.find(kPromptText) != std::string::npos) node.atPrompt = true;
  }
}

void DrainAll(std::vector<Node>& nodes, int millis) {
  std::vector<pollfd> fds;
  for (const Node& node : nodes) fds.push_back({node.caller, POLLIN, 0});
  for (const Node& node : nodes)
    if (node.watcher >= 0) fds.push_back({node.watcher, POLLIN, 0});
  ::poll(fds.data(), fds.size(), millis);
  for (Node& node : nodes) {
    Drain(node);
    char packet[8192];
    while (node.watcher >= 0 && ::recv(node.watcher, packet, sizeof packet, MSG_DONTWAIT) > 0) {
    }
  }
}

// Attaches a watcher to the node's console socket, as qsysop watch does.
bool AttachWatcher(const fs::path& game, Node& node) {
  const std::string path =
      (game / "nodes" / (std::to_string(node.number) + "." + std::to_string(node.pid) + ".sock"))
          .string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  path.copy(address.sun_path, path.size());
  node.watcher = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  const char attach[] = {'W', 1, 0, 0};  // see platform/watch_protocol.h
  return ::connect(node.watcher, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
         ::send(node.watcher, attach, sizeof attach, 0) == sizeof attach;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 10;
  bool watched = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--watch") {
      watched = true;
    } else {
      seconds = std::atoi(argv[i]);
    }
  }
  const fs::path bin = ProgramDirectory();
  const fs::path quillmoor = bin / "quillmoor";
  const fs::path qsetup = bin / "qsetup";
  if (!fs::exists(quillmoor) || !fs::exists(qsetup)) {
    std::fprintf(stderr, "quillmoor and qsetup must be built beside this program\n");
    return 1;
  }
  char pattern[] = "/tmp/quill-idle-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const fs::path game = pattern;
  const pid_t setup = Start(qsetup, {game.string()}, game, -1);
  if (Wait(setup) != 0) {
    std::fprintf(stderr, "qsetup failed in %s\n", game.c_str());
    return 1;
  }

  std::vector<Node> nodes(kNodes);
  for (int i = 0; i < kNodes; ++i) {
    Node& node = nodes[i];
    node.number = i + 1;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 1;
    node.caller = pair[0];
    const std::string n = std::to_string(node.number);
    const fs::path dropDirectory = game / ("node" + n);
    fs::create_directories(dropDirectory);
    // DOOR32.SYS: comm type 2 (telnet), the socket, then the caller.
    WriteFile(dropDirectory / "DOOR32.SYS",
              "2\r\n" + std::to_string(pair[1]) + "\r\n38400\r\nBench BBS\r\n" + n +
                  "\r\nIdle Caller " + n + "\r\nIdle" + n + "\r\n10\r\n60\r\n1\r\n" + n + "\r\n");
    const fs::path configuration = game / ("node" + n + ".cfg");
    WriteFile(configuration, (dropDirectory / "DOOR32.SYS").string() +
                                 "\r\nBench BBS\r\nSys\r\nOp\r\n\r\n\r\n\r\n3\r\n");
    node.pid = Start(quillmoor, {configuration.string()}, game, pair[1]);
    ::close(pair[1]);
  }

  const auto startLimit = std::chrono::steady_clock::now() + kStartLimit;
  auto allAtPrompt = [&] {
    for (const Node& node : nodes)
      if (!node.atPrompt) return false;
    return true;
  };
  while (!allAtPrompt() && std::chrono::steady_clock::now() < startLimit) DrainAll(nodes, 100);
  int ready = 0;
  for (const Node& node : nodes) ready += node.atPrompt ? 1 : 0;
  if (watched) {
    for (Node& node : nodes)
      if (!AttachWatcher(game, node)) {
        std::fprintf(stderr, "cannot attach a watcher to node %d\n", node.number);
        return 1;
      }
  }
  // Let the last node settle (its prompt may be followed by a few more bytes).
  DrainAll(nodes, 500);

  std::vector<double> before;
  for (const Node& node : nodes) before.push_back(CpuSeconds(node.pid));
  double startUp = 0;
  for (double spent : before) startUp += spent;
  const auto begin = std::chrono::steady_clock::now();
  const auto end = begin + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) DrainAll(nodes, 200);
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  double used = 0;
  for (size_t i = 0; i < nodes.size(); ++i) used += CpuSeconds(nodes[i].pid) - before[i];
  const double percent = 100.0 * used / elapsed;

  std::printf("idle nodes: %d of %d at the prompt, %.1f s measured, %s\n", ready, kNodes,
              elapsed, watched ? "one watcher on every node" : "no watcher");
  std::printf("processor time of all nodes to reach the prompt: %.3f s\n", startUp);
  std::printf(
      "processor time of all nodes at the prompt: %.3f %% of one core (goal below %.0f %%)\n",
      percent, kGoalPercent);

  // Hanging up ends every node the way a dropped caller does.
  for (Node& node : nodes) {
    ::close(node.caller);
    if (node.watcher >= 0) ::close(node.watcher);
  }
  for (Node& node : nodes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    int status = 0;
    while (::waitpid(node.pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(node.pid, SIGKILL);
        ::waitpid(node.pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  fs::remove_all(game);
  return ready == kNodes ? 0 : 1;
}
