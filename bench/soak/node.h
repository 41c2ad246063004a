// The soak's callers and nodes: who calls, what goes wrong on a visit, and where each node's
// visit stands; and the figures the run gathers.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/soak/caller_screen.h"
#include "bench/soak/prompts.h"

namespace quill::bench::soak {

using Clock = std::chrono::steady_clock;

inline double Millis(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct BoardUser {
  std::string name;
  std::string detective;  ///< the name he gives a new detective
  bool newcomer = false;
  bool online = false;
  bool registered = false;  ///< seen in a case after giving his detective's name
};

/// The fault thrown into a visit.
enum class Fault { None, HangUp, Kill, KillWhileSaving, StopReading };

const char* FaultName(Fault fault);

/// Where a visit stands. It starts Playing; a planned kill makes it KillDue until its moment
/// (then Killed); a caller who stops reading is StoppedReading until he hangs up (HungUp). A
/// hung-up door that does not end is Killed too.
enum class VisitState { Playing, KillDue, StoppedReading, HungUp, Killed };

/// An idle caller's processor time: at the prompt, and the latest reading since.
struct IdleReading {
  double cpuStart = 0;
  double cpuLast = 0;
  Clock::time_point since;
  Clock::time_point last;
};

struct Node {
  int number = 0;
  bool telnet = false;
  bool idle = false;
  std::filesystem::path dropFile;
  std::filesystem::path configuration;

  // The visit under way (pid -1 between visits).
  pid_t pid = -1;
  VisitState state = VisitState::Playing;
  int link = -1;  ///< the caller's end: a pseudo-terminal master or a socket
  int user = -1;
  Clock::time_point visitStart;
  Clock::time_point nextVisit;
  Screen screen;
  Clock::time_point lastOutput;
  bool ending = false;  ///< the caller quits at the next Selection:
  int commandsLeft = 0;
  int keysSent = 0;
  std::string typing;                      ///< the rest of the detective's name
  std::optional<Clock::time_point> keyAt;  ///< when the next key is due, if one is
  Prompt answering = Prompt::None;
  bool sawFull = false;
  bool typedName = false;
  bool blindEnter = false;  ///< the last blind answer to an unknown pause was Enter

  // The fault of this visit and its moment (after `faultKey` keys, or when saving).
  Fault fault = Fault::None;
  int faultKey = 0;
  Clock::time_point killTime;    ///< KillDue: when
  Clock::time_point stopUntil;   ///< StoppedReading: when he gives up and hangs up
  Clock::time_point hangUpTime;  ///< HungUp: since when
  int visits = 0;

  // Timing of the last key.
  Clock::time_point sentAt;
  bool awaitResponse = false;
  std::string responseWhere;
  char echoOf = 0;
  bool awaitMove = false;

  std::optional<IdleReading> idleReading;  ///< an idle caller at the prompt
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

}  // namespace quill::bench::soak
