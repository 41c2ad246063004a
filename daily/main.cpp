// The daily maintenance program. Run by the game once a day in the game directory (and by the
// sysop at will):
//
//   daily [--seed N] [--cases N] [--date MM-DD-YYYY] [--house 1|2] [--dir DIR]
//       writes caseN.mas and cordN.mas for N = 1 .. the number in caselim.fil (or --cases) for
//       the house of the day (house 1 on even days of the month, house 2 on odd days), then keeps
//       the monthly record top.qlr. Prints nothing when all went well.
//   daily --check N [--date MM-DD-YYYY] [--house 1|2] [--dir DIR]
//       checks master case N against the house's legend, one line per violation; exit status 1
//       when there is any.
//
// The day is the clock's: the system clock, or the replay clock when QUILLMOOR_DATE is set
// (YYYY-MM-DD[THH:MM:SS]); --date wins over both. On a replay clock every message says so.
//
// The seed makes a day reproducible; without --seed, a board in a league (league.cfg) draws the
// day from the league's name and the league day, so every member plays the same cases; otherwise
// the environment variable QUILLMOOR_SEED gives it (when it is a whole number 0..4294967295, as
// the door reads it), and otherwise the day is drawn from the system's random source.
//
// In a league, the run ends with the league's maintenance (the inbound's packets taken, this
// board's packet written and sent, the standings rewritten). The league day is the UTC date of
// the clock, or the --date given. What fails there is logged in league.log and never fails the
// day's cases.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "daily/daily_run.h"
#include "daily/month_end.h"
#include "league/league_board.h"
#include "league/maintenance.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/replay_clock.h"
#include "platform/signals.h"

namespace {

constexpr int kExitFault = 1;
constexpr int kExitUsage = 2;
constexpr unsigned long long kLargestEnvironmentSeed = 4294967295ULL;

bool ParseWhole(const std::string& text, unsigned long long& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  if (text.size() > 19) return false;
  value = std::stoull(text);
  return true;
}

bool ParseDate(const std::string& text, quill::ClockReading& day) {
  unsigned long long month = 0, date = 0, year = 0;
  if (text.size() != 10 || text[2] != '-' || text[5] != '-' ||
      !ParseWhole(text.substr(0, 2), month) || !ParseWhole(text.substr(3, 2), date) ||
      !ParseWhole(text.substr(6, 4), year) || month < 1 || month > 12 || date < 1 || date > 31) {
    return false;
  }
  day.month = static_cast<int>(month);
  day.day = static_cast<int>(date);
  day.year = static_cast<int>(year);
  return true;
}

constexpr char kUsage[] =
    "usage: daily [--seed N] [--cases N] [--date MM-DD-YYYY] [--house 1|2] [--dir DIR]\n"
    "       daily --check N [--date MM-DD-YYYY] [--house 1|2] [--dir DIR]\n";

int Usage(const std::string& fault) {
  std::fprintf(stderr, "daily: %s\n%s", fault.c_str(), kUsage);
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // A hang-up or a request to stop ends the league's steps early, with nothing left behind.
  quill::InstallLineSignals();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string directory = ".";
  quill::ClockReading today;
  bool haveDate = false;
  int house = 0;
  int checkCase = 0;
  int cases = 0;
  bool haveSeed = false;
  unsigned long long seed = 0;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (option != "--dir" && option != "--date" && option != "--seed" && option != "--house" &&
        option != "--check" && option != "--cases") {
      return Usage("unknown option " + option);
    }
    if (i + 1 >= arguments.size()) return Usage("option " + option + " needs a value");
    const std::string& value = arguments[++i];
    unsigned long long number = 0;
    if (option == "--dir") {
      directory = value;
    } else if (option == "--date") {
      if (!ParseDate(value, today)) return Usage("bad date " + value);
      haveDate = true;
    } else if (option == "--seed") {
      if (!ParseWhole(value, seed)) return Usage("bad seed " + value);
      haveSeed = true;
    } else if (option == "--house" && ParseWhole(value, number) && (number == 1 || number == 2)) {
      house = static_cast<int>(number);
    } else if (option == "--check" && ParseWhole(value, number) && number >= 1 && number <= 99) {
      checkCase = static_cast<int>(number);
    } else if (option == "--cases" && ParseWhole(value, number) && number >= 1 && number <= 99) {
      cases = static_cast<int>(number);
    } else {
      return Usage("bad option " + option + " " + value);
    }
  }
  std::string note;
  // The league's log is stamped by this clock too; a day given by --date runs on the system's.
  std::unique_ptr<quill::Clock> clock = std::make_unique<quill::RealClock>();
  if (!haveDate) {
    std::string fault;
    clock = quill::OpenProgramClock(fault);
    if (!clock) return Usage(fault);
    today = clock->Now();
    note = quill::ReplayNote(*clock);
  }
  if (house == 0) house = quill::HouseNumberOfDay(today);

  if (checkCase != 0) {
    const std::vector<std::string> faults = quill::CheckMasterCase(directory, house, checkCase);
    const std::string name = quill::MasterCaseName(checkCase);
    for (const std::string& fault : faults) std::printf("%s: %s\n", name.c_str(), fault.c_str());
    if (faults.empty()) std::printf("%s: sound for house %d\n", name.c_str(), house);
    return faults.empty() ? 0 : kExitFault;
  }

  const bool inLeague = quill::league::HasLeague(directory);
  const std::string leagueDay =
      haveDate ? quill::league::DayText(today) : quill::league::LeagueDayOf(today);
  if (!haveSeed && inLeague) {
    quill::league::LeagueBoard board;
    std::string fault;
    if (quill::league::LoadLeagueBoard(directory, board, fault) == 0) {
      seed = quill::league::LeagueDaySeed(board.league.name, leagueDay);
      haveSeed = true;
    } else {
      board.directory = directory;
      quill::league::LogLine(board, *clock, "the day's cases are not the league's: " + fault);
    }
  }
  if (!haveSeed) {
    // The door's rule: a whole number 0..4294967295 replays the day, anything else is ignored.
    // The door hands its environment on, so refusing here would end the day's first visit.
    const auto text = quill::GetEnvironment("QUILLMOOR_SEED");
    if (!text || !ParseWhole(*text, seed) || seed > kLargestEnvironmentSeed) {
      std::random_device device;
      seed = (static_cast<unsigned long long>(device()) << 32) ^ device();
    }
  }
  std::string message;
  if (cases == 0) {
    if (quill::ReadCaseLimit(directory, cases, message) != 0) {
      std::fprintf(stderr, "daily: %s%s\n", message.c_str(), note.c_str());
      return kExitFault;
    }
  }
  if (quill::WriteDayOfCases(directory, house, cases, seed, message) != 0) {
    std::fprintf(stderr, "daily: %s%s\n", message.c_str(), note.c_str());
    return kExitFault;
  }
  if (const int error = UpdateMonthlyTop(directory, today); error != 0) {
    std::fprintf(stderr, "daily: top.qlr cannot be kept up to date (error %d)%s\n", error,
                 note.c_str());
    return kExitFault;
  }
  if (inLeague) {
    std::string fault;
    quill::league::RunLeagueMaintenance(directory, leagueDay, *clock, quill::league::Send::Packet,
                                        fault);
  }
  return 0;
}
