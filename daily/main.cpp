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
// In a league, the day is the league day, the UTC date of the clock (or the --date given), for the
// house, the cases and the month's end alike, and the run ends with the league's maintenance (the
// inbound's packets taken, this board's packet written and sent, the standings rewritten). What
// fails there is logged in league.log and never fails the day's cases.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "daily/daily_run.h"
#include "daily/month_end.h"
#include "gamedir/game_directory.h"
#include "league/league_board.h"
#include "league/maintenance.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/errors.h"
#include "platform/lock_wait.h"
#include "platform/program_version.h"
#include "platform/replay_clock.h"
#include "platform/signals.h"
#include "platform/universal_time.h"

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
    "       daily --check N [--date MM-DD-YYYY] [--house 1|2] [--dir DIR]\n"
    "       daily --version | --help\n";

int Usage(const std::string& fault) {
  std::fprintf(stderr, "daily: %s\n%s", fault.c_str(), kUsage);
  return kExitUsage;
}

/// What the command line asked for; 0 in a number means "not given".
struct Options {
  std::string directory = ".";
  quill::ClockReading today;
  bool haveDate = false;
  int house = 0;
  int checkCase = 0;
  int cases = 0;
  bool haveSeed = false;
  unsigned long long seed = 0;
};

/// Reads the options into `options`. Returns -1 to go on, or the exit status when the run ends
/// here (the usage printed for --help or a wrong option).
int ReadOptions(const std::vector<std::string>& arguments, Options& options) {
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
      options.directory = value;
    } else if (option == "--date") {
      if (!ParseDate(value, options.today)) return Usage("bad date " + value);
      options.haveDate = true;
    } else if (option == "--seed") {
      if (!ParseWhole(value, options.seed)) return Usage("bad seed " + value);
      options.haveSeed = true;
    } else if (option == "--house" && ParseWhole(value, number) && (number == 1 || number == 2)) {
      options.house = static_cast<int>(number);
    } else if (option == "--check" && ParseWhole(value, number) && number >= 1 && number <= 99) {
      options.checkCase = static_cast<int>(number);
    } else if (option == "--cases" && ParseWhole(value, number) && number >= 1 && number <= 99) {
      options.cases = static_cast<int>(number);
    } else {
      return Usage("bad option " + option + " " + value);
    }
  }
  return -1;
}

/// --check: one line per violation of the master case, or that it is sound.
int CheckCase(const quill::GameDirectory& directory, const Options& options) {
  const std::vector<std::string> faults =
      quill::CheckMasterCase(directory, options.house, options.checkCase);
  const std::string name = quill::MasterCaseName(options.checkCase);
  for (const std::string& fault : faults) std::printf("%s: %s\n", name.c_str(), fault.c_str());
  if (faults.empty()) std::printf("%s: sound for house %d\n", name.c_str(), options.house);
  return faults.empty() ? 0 : kExitFault;
}

/// The day's seed when --seed gave none: the league's day, else QUILLMOOR_SEED, else the
/// system's random source.
unsigned long long DaySeed(const quill::GameDirectory& directory, bool inLeague,
                           const std::string& leagueDay, const quill::Clock& clock) {
  if (inLeague) {
    quill::league::LeagueBoard board;
    std::string fault;
    if (quill::league::LoadLeagueBoard(directory, board, fault) == 0)
      return quill::league::LeagueDaySeed(board.league.name, leagueDay);
    board.directory = directory;
    quill::league::LogLine(board, clock, "the day's cases are not the league's: " + fault);
  }
  // The door's rule: a whole number 0..4294967295 replays the day, anything else is ignored.
  // The door hands its environment on, so refusing here would end the day's first visit.
  unsigned long long seed = 0;
  const auto text = quill::GetEnvironment("QUILLMOOR_SEED");
  if (text && ParseWhole(*text, seed) && seed <= kLargestEnvironmentSeed) return seed;
  std::random_device device;
  return (static_cast<unsigned long long>(device()) << 32) ^ device();
}

/// The day's cases and the monthly record. Returns 0 or the exit status, having said why.
int WriteTheDay(const quill::GameDirectory& directory, Options options, const std::string& note) {
  std::string message;
  if (options.cases == 0 && quill::ReadCaseLimit(directory, options.cases, message) != 0) {
    std::fprintf(stderr, "daily: %s%s\n", message.c_str(), note.c_str());
    return kExitFault;
  }
  if (quill::WriteDayOfCases(directory, options.house, options.cases, options.seed, message) != 0) {
    std::fprintf(stderr, "daily: %s%s\n", message.c_str(), note.c_str());
    return kExitFault;
  }
  if (const int error = UpdateMonthlyTop(directory, options.today); error != 0) {
    std::fprintf(stderr, "daily: top.qlr cannot be kept up to date: %s%s\n",
                 quill::ErrorReport(error).c_str(), note.c_str());
    return kExitFault;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A hang-up or a request to stop ends the league's steps early, with nothing left behind.
  quill::InstallLineSignals();
  if (quill::AnswerVersionOrHelp({argv + 1, argv + argc}, "daily", kUsage)) return 0;
  Options options;
  if (const int status = ReadOptions(std::vector<std::string>(argv + 1, argv + argc), options);
      status >= 0)
    return status;
  std::string note;
  // The league's log is stamped by this clock too; a day given by --date runs on the system's.
  std::unique_ptr<quill::Clock> clock = std::make_unique<quill::RealClock>();
  if (!options.haveDate) {
    std::string fault;
    clock = quill::OpenProgramClock(fault);
    if (!clock) return Usage(fault);
    options.today = clock->Now();
    note = quill::ReplayNote(*clock);
  }
  // A directory that cannot be opened fails at the first file read, which names that file.
  quill::GameDirectory directory;
  quill::GameDirectory::Open(options.directory, directory);
  const bool inLeague = quill::league::HasLeague(directory);
  // On a league board the game's day is the league day, the clock's UTC date, for the house and
  // the month's end too: the door plays the same day (a --date given is that day already).
  if (inLeague && !options.haveDate) options.today = quill::UniversalTime(options.today);
  if (options.house == 0) options.house = quill::HouseNumberOfDay(options.today);
  if (options.checkCase != 0) return CheckCase(directory, options);

  const std::string leagueDay = quill::league::DayText(options.today);
  if (!options.haveSeed) options.seed = DaySeed(directory, inLeague, leagueDay, *clock);
  if (const int status = WriteTheDay(directory, options, note); status != 0) return status;
  if (inLeague) {
    // The league's turn may be another run's (the mailer's take): wait for it, not for ever.
    const int limitSeconds = quill::LockWaitLimitSeconds();
    quill::SetLockWaitWatcher([limitSeconds](const quill::LockWait& wait) {
      return wait.secondsWaited < limitSeconds && !quill::LineSignalRaised();
    });
    std::string fault;
    quill::league::RunLeagueMaintenance(directory, leagueDay, *clock, quill::league::Send::Packet,
                                        fault);
  }
  return 0;
}
