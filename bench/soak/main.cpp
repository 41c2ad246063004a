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
#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench/soak/soak.h"
#include "platform/replay_clock.h"

namespace {

constexpr char kSoakDay[] = "2026-12-14T12:00:00";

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
  const std::filesystem::path game = pattern;
  std::printf("soak: %d nodes for %g minutes in %s (seed %u, replay clock from %s)\n", nodes,
              minutes, game.c_str(), seed, std::getenv(quill::kReplayDateVariable));
  std::fflush(stdout);
  quill::bench::soak::Soak soak(nodes, minutes, seed);
  if (!soak.Prepare(game)) return 1;
  soak.Run();
  soak.Check();
  soak.Report();
  if (!keep) std::filesystem::remove_all(game);
  return soak.FaultCount() == 0 ? 0 : 1;
}
