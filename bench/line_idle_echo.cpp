// What an idle node and a typing caller cost: starts a remote session on a pseudo-terminal
// (this program again, as a small door that reads answers with GetInput on DOOR_LINK=stdio),
// leaves it idle for ten seconds and prints the processor time it used as a share of the wall
// time, then types 200 keys and prints the median and 99th-percentile time from a key's arrival
// to its echo. With --watch, one sysop's watcher (qsysop watch) is attached to the node for both
// measurements and reads everything the door sends it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "doorkit/door.h"
#include "doorkit/input.h"
#include "doorkit/process_end.h"
#include "doorkit/serial.h"
#include "doorkit/watching.h"
#include "fakes/remote_caller.h"
#include "platform/clock.h"
#include "platform/signals.h"
#include "platform/wait.h"
#include "platform/watch_client.h"
#include "platform/watch_protocol.h"
#include "platform/watch_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// The door side: a remote session whose every answer is echoed, until the caller hangs up.
int RunDoor() {
  quill::RealClock clock;
  quill::Door door(clock);
  quill::InstallLineSignals();
  quill::PollInputWait wait;
  door.inputWait = &wait;
  quill::CallerRecord& c = door.caller;
  const quill::ClockReading now = clock.Now();
  quill::SetRemoteAnsiCaller(door, now.hour * 60 + now.minute);
  c.userName = "BENCH CALLER";
  c.bbsName = "Bench";
  c.baudText = "38400";
  c.timeAllowed = 999;
  c.timeLeft = 999;
  c.keyboardTimeout = 3600;
  c.comPort = 1;
  c.dropFileKind = quill::DropFileKind::kGtuserBbs;  // nothing to hand back
  try {
    quill::OpenPort(door);
    // The node offers its console as every door does (in the benchmark's own folder).
    int error = 0;
    std::unique_ptr<quill::WatchServer> server = quill::WatchServer::Open(
        door.gameDirectory.Folder(), door.console, door.clock, 1,
        [&door] { return quill::DescribeNode(door); }, error);
    door.watchers = server.get();
    for (;;) quill::GetInput(door, {.prompt = "> "});
  } catch (const quill::ProcessEnd& end) {
    return end.exitStatus;
  }
}

// Processor time of a process in seconds: the scheduler's count in nanoseconds (finer than the
// clock ticks of /proc/<pid>/stat, which would show an idle door as exactly zero).
double ProcessorSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  schedstat >> nanoseconds;
  return nanoseconds / 1e9;
}

// Reads from the terminal until `needle` has arrived (or five seconds pass); true when it did.
bool ReadUntil(int master, std::string& seen, const std::string& needle) {
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (seen.find(needle) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * values.size()));
  return values[at];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--door") return RunDoor();
  const bool watched = argc > 1 && std::string(argv[1]) == "--watch";
  char folder[] = "/tmp/quill-echo-XXXXXX";
  if (::mkdtemp(folder) == nullptr || ::chdir(folder) != 0) return 1;

  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    std::perror("pseudo-terminal");
    return 1;
  }
  const std::string slaveName = ::ptsname(master);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int slave = ::open(slaveName.c_str(), O_RDWR);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    if (slave > 2) ::close(slave);
    ::setenv("DOOR_LINK", "stdio", 1);
    ::execl("/proc/self/exe", argv[0], "--door", static_cast<char*>(nullptr));
    ::_exit(127);
  }

  std::string seen;
  if (!ReadUntil(master, seen, "> ")) {
    std::fprintf(stderr, "the door did not show its prompt\n");
    ::kill(pid, SIGKILL);
    return 1;
  }
  std::thread watcher;
  if (watched) {
    const quill::NodeConnection node = quill::ConnectToNode(quill::NodeSocketPath(1, pid));
    if (node.descriptor < 0 || !quill::SendToNode(node.descriptor, quill::watch::Packet(quill::watch::kWatch))) {
      std::fprintf(stderr, "cannot attach a watcher: error %d\n", node.error);
      ::kill(pid, SIGKILL);
      return 1;
    }
    // The watcher reads every packet until the door ends.
    watcher = std::thread([descriptor = node.descriptor] {
      bool closed = false;
      while (!closed) quill::ReceiveFromNode(descriptor, -1, closed);
      quill::CloseNode(descriptor);
    });
  }
  std::printf("%s\n", watched ? "one watcher attached" : "no watcher attached");

  const double cpuBefore = ProcessorSeconds(pid);
  const auto idleStart = Clock::now();
  ::sleep(10);
  const double cpuUsed = ProcessorSeconds(pid) - cpuBefore;
  const double wall = std::chrono::duration<double>(Clock::now() - idleStart).count();
  std::printf("idle: %.4f s of processor time in %.1f s of wall time = %.3f %%\n", cpuUsed, wall,
              100.0 * cpuUsed / wall);

  std::vector<double> latencies;
  for (int key = 0; key < 200; ++key) {
    const char ch = static_cast<char>('a' + key % 26);
    seen.clear();
    const auto sent = Clock::now();
    if (::write(master, &ch, 1) != 1) break;
    // The echo is the character followed by the colour reset of the display call.
    if (!ReadUntil(master, seen, std::string(1, ch) + "\x1b[0m")) {
      std::fprintf(stderr, "no echo for key %d\n", key);
      break;
    }
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    if (key % 50 == 49) {  // a new answer before the line fills
      seen.clear();
      if (::write(master, "\r", 1) != 1 || !ReadUntil(master, seen, "> ")) break;
    }
  }
  if (!latencies.empty()) {
    std::printf("echo of %zu keys: median %.3f ms, 99th percentile %.3f ms\n", latencies.size(),
                Percentile(latencies, 0.5), Percentile(latencies, 0.99));
  }

  ::close(master);  // the caller hangs up
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::printf("door exit status after the hang-up: %d\n",
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  if (watcher.joinable()) watcher.join();
  std::filesystem::remove_all(folder);
  return 0;
}
