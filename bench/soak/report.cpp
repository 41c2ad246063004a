// The soak's figures, and its last line that sums the run up.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/soak/soak.h"

namespace quill::bench::soak {
namespace {

// The values are taken by copy, so sorting leaves the figures in their order.
double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Nearest rank: share times count, cut down and kept at or below the last index; 10 values give
  // index 5 for 0.5 (the upper middle) and index 9 for 0.99.
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * values.size()));
  return values[at];
}

}  // namespace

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
  // The ratio of the two medians is 0 when cat gave no samples.
  std::printf("echo against cat: x%.2f\n", catMedian > 0 ? echoMedian / catMedian : 0.0);
  std::printf("move key to Selection: (%zu moves): median %.3f ms, 99th percentile %.3f ms\n",
              f.move.size(), Percentile(f.move, 0.5), Percentile(f.move, 0.99));
  std::printf("slowest response to a key: %.1f ms, %s\n", f.slowest, f.slowestWhere.c_str());
  // The summed processor time of active visits over their summed wall time, as a share of one
  // core.
  std::printf("processor time per active node: %.2f %% of a core (%.1f s in %.0f node-seconds)\n",
              f.activeWall > 0 ? 100 * f.activeCpu / f.activeWall : 0.0, f.activeCpu, f.activeWall);
  int idleNodes = 0;
  for (const Node& node : nodes_) idleNodes += node.idle ? 1 : 0;
  // idleCpu over idleWall is one idle node's average share; times the idle node count it covers
  // them all, so 0.01 s in 100 s with 4 idle nodes gives 0.04 %.
  const double idlePercent = f.idleWall > 0 ? 100 * f.idleCpu / f.idleWall * idleNodes : 0.0;
  std::printf("processor time of all %d idle nodes: %.3f %% of a core\n", idleNodes, idlePercent);
  // A run of zero minutes is counted as one, so the per-minute rate never divides by zero.
  const double elapsed = minutes_ > 0 ? minutes_ : 1;
  std::printf("visits: %d, %.1f per minute (%d of them newcomers who met a full game)\n", f.visits,
              f.visits / elapsed, f.fullGames);
  for (const std::string& fault : f.faults) std::printf("FAULT: %s\n", fault.c_str());
  char minutesText[32];
  // %g prints the minutes without trailing zeros, for example 0.5 or 30.
  std::snprintf(minutesText, sizeof minutesText, "%g", minutes_);
  // One line sums up the run, after every FAULT line.
  std::printf(
      "soak: %zu nodes, %s min, %d visits, echo median %.2f ms (cat %.2f ms), p99 %.1f ms, "
      "idle %.2f %%, faults %zu\n",
      nodes_.size(), minutesText, f.visits, echoMedian, catMedian, Percentile(f.echo, 0.99),
      idlePercent, f.faults.size());
}

}  // namespace quill::bench::soak
