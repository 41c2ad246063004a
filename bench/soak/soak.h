// The soak run: its nodes and callers, the loop that plays their visits and throws faults in,
// the checks of the game directory afterwards and the report of its figures.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/soak/node.h"
#include "bench/soak/processes.h"

namespace quill::bench::soak {

inline constexpr int kBoardUsers = 48;
inline constexpr int kCasesPerDay = 3;
inline constexpr int kIdleEvery = 8;  // every eighth node holds an idle caller
inline constexpr int kTelnetEvery =
    4;  // a quarter of the nodes take their caller on a telnet socket
inline constexpr auto kEndLimit = std::chrono::seconds(120);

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
  void CheckNews();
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

}  // namespace quill::bench::soak
