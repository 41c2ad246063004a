// The game directory: the one folder that holds a board's game (the register, the Hall of Fame's
// files, the day's cases, the locks, the nodes' sockets, the league's files). Every program opens
// it once and asks it for the path of each file, so no program reads or writes a game file
// through the working directory, and one process tree can serve several game directories.
//
// Messages and the error log name a file by its name alone (the constants below), as sysops
// know it, never by the path the program opened.
#pragma once

#include <string>
#include <string_view>

namespace quill {

inline constexpr const char* kRegisterFile = "user.qlr";      ///< the detective register
inline constexpr const char* kTopRecordFile = "top.qlr";      ///< the monthly record
inline constexpr const char* kScoreFile = "score.fil";        ///< the Hall of Fame's ten places
inline constexpr const char* kScorePageFile = "score.txt";    ///< the Hall of Fame's page
inline constexpr const char* kScoreLockFile = "score.lck";    ///< one Hall of Fame run at a time
inline constexpr const char* kSwapMarkFile = "swap.$";        ///< the door asks qscore for a run
inline constexpr const char* kVisitLockFile = "visits.lck";   ///< who is in the game now
inline constexpr const char* kDailyLockFile = "daily.lck";    ///< one day's maintenance at a time
inline constexpr const char* kDailyDateFile = "Daily.fil";    ///< the day of the last maintenance
inline constexpr const char* kCaseLimitFile = "caselim.fil";  ///< cases a day, for daily
inline constexpr const char* kOpeningCountFile = "open.fil";  ///< which opening screen is next
inline constexpr const char* kErrorLogFile = "VANTRY.ERR";    ///< the door's error log
inline constexpr const char* kLeagueSettingsFile = "league.cfg";
inline constexpr const char* kLeagueFile = "league.fil";
inline constexpr const char* kLeagueKeyFile = "league.key";
inline constexpr const char* kLeagueLogFile = "league.log";
inline constexpr const char* kLeaguePageFile = "league.txt";
inline constexpr const char* kLeagueJsonFile = "league.json";
inline constexpr const char* kLeagueLockFile = "league.lck";  ///< one league run at a time
inline constexpr const char* kLeagueFolder = "league";  ///< the league's folders and files below
inline constexpr const char* kLeagueHeldFolder = "league/held";  ///< each member's latest packet
inline constexpr const char* kLeagueRefusedFolder = "league/refused";  ///< files refused, kept
inline constexpr const char* kLeagueEarlyFolder = "league/early";  ///< packets of tomorrow
inline constexpr const char* kLeagueConflictsFolder = "league/conflicts";  ///< the other of two
inline constexpr const char* kLeagueOutgoingFolder = "league/outgoing";  ///< a folder a neighbour
inline constexpr const char* kLeagueSentFile = "league/sent";  ///< when a visit last sent
inline constexpr const char* kLeagueArrivalsFile = "league/arrivals";  ///< packets held, in order
inline constexpr const char* kLeagueClaimFile = "league/claim";  ///< the folder joined in
inline constexpr const char* kLeagueNewerFile = "league/newer";  ///< a newer version seen

class GameDirectory {
 public:
  /// The working directory, named relatively: for tests that work inside a temporary directory.
  /// Programs open theirs with Open.
  GameDirectory() = default;

  /// Opens the game directory at `path` (a relative path is read from the working directory,
  /// now, once): its absolute form is kept, so a later change of the working directory changes
  /// nothing. Returns 0, or the error number (53 missing, 76 not a directory, 70 not searchable);
  /// `directory` then names the path as given, so that a program which reads on regardless
  /// fails at its first file with that file's own error.
  static int Open(std::string_view path, GameDirectory& directory);

  /// The folder's path: absolute once opened, "." for the default.
  const std::string& Folder() const { return folder_; }

  /// The path of `name` (a file or folder, possibly below a folder: "league/held") inside the
  /// directory. An absolute name is a path of its own and stays as it is.
  std::string File(std::string_view name) const;

  std::string Register() const { return File(kRegisterFile); }
  std::string MonthlyRecord() const { return File(kTopRecordFile); }
  std::string ScoreFile() const { return File(kScoreFile); }
  std::string ScorePage() const { return File(kScorePageFile); }
  std::string ScoreLock() const { return File(kScoreLockFile); }
  std::string SwapMark() const { return File(kSwapMarkFile); }
  std::string VisitLocks() const { return File(kVisitLockFile); }
  std::string DailyLock() const { return File(kDailyLockFile); }
  std::string DailyDate() const { return File(kDailyDateFile); }
  std::string CaseLimit() const { return File(kCaseLimitFile); }
  std::string OpeningCount() const { return File(kOpeningCountFile); }
  std::string ErrorLog() const { return File(kErrorLogFile); }
  std::string LeagueSettings() const { return File(kLeagueSettingsFile); }
  std::string LeagueFile() const { return File(kLeagueFile); }
  std::string LeagueKey() const { return File(kLeagueKeyFile); }
  std::string LeagueLog() const { return File(kLeagueLogFile); }
  std::string LeaguePage() const { return File(kLeaguePageFile); }
  std::string LeagueJson() const { return File(kLeagueJsonFile); }
  std::string LeagueLock() const { return File(kLeagueLockFile); }
  /// The league's own folder, and its folders (or, given a name, the file of that name in one).
  std::string LeagueFolder() const { return File(kLeagueFolder); }
  std::string LeagueHeld(std::string_view name = {}) const { return In(kLeagueHeldFolder, name); }
  std::string LeagueRefused(std::string_view name = {}) const {
    return In(kLeagueRefusedFolder, name);
  }
  std::string LeagueEarly(std::string_view name = {}) const { return In(kLeagueEarlyFolder, name); }
  std::string LeagueConflicts(std::string_view name = {}) const {
    return In(kLeagueConflictsFolder, name);
  }
  /// The folder of copies for the mailer, or a neighbour's folder in it.
  std::string LeagueOutgoing(std::string_view name = {}) const {
    return In(kLeagueOutgoingFolder, name);
  }
  std::string LeagueSent() const { return File(kLeagueSentFile); }
  std::string LeagueArrivals() const { return File(kLeagueArrivalsFile); }
  std::string LeagueClaim() const { return File(kLeagueClaimFile); }
  std::string LeagueNewer() const { return File(kLeagueNewerFile); }

 private:
  /// `folder`, or the file `name` inside it.
  std::string In(const char* folder, std::string_view name) const {
    return name.empty() ? File(folder) : File(std::string(folder) + "/" + std::string(name));
  }
  std::string folder_ = ".";
};

}  // namespace quill
