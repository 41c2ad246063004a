/*
 * Builds or completes a game directory. When updating, SetUpGameDirectory first reads the record
 * of shipped versions. It then makes and opens the folder, copies each installed data file with
 * Create or Refresh, makes or extends the register, and creates the start-up files and sample
 * configurations. Every step writes into one SetupReport. Create and Refresh return at once when
 * report.error is set, so after the first failure the later files are skipped and get no report
 * line. CreateFiles adds a board's entry files in the same way, to a folder that must already
 * exist.
 */
#include "setup/game_directory_maker.h"

#include "gamedir/game_directory.h"
#include "platform/directories.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/locked_file.h"
#include "platform/sha256.h"
#include "setup/shipped_versions.h"

namespace quill {
namespace {

// A new register is 50 records of 101 bytes, 5050 bytes in all.
constexpr int kRegisterSlots = 50;
constexpr size_t kRegisterRecordSize = 101;
// Used when the record of shipped versions reads but does not parse.
constexpr int kBadFileFormat = 54;  // "Bad File Mode": a record that is not in its format
constexpr int kCasesPerDay = 3;

// A file of the data folder (the build's or the installation's, never a game directory).
std::string DataFile(const std::string& dataDirectory, const std::string& name) {
  // dataDirectory must not be empty, because back() needs a character. A slash is added only when
  // one is not already there.
  return dataDirectory.back() == '/' ? dataDirectory + name : dataDirectory + "/" + name;
}

// Every line the game reads is written with CR LF endings.
std::string Line(const std::string& text) {
  return text + "\r\n";
}

// Creates `name` with `contents` unless it exists, and says which.
void Create(const GameDirectory& gameDirectory, const std::string& name,
            const std::string& contents, const std::string& what, SetupReport& report,
            unsigned mode = 0644) {
  if (report.error != 0) return;
  // An existing file is never touched: kFileAlreadyExists is reported as kept. Any other error
  // becomes the report's error and stops the later steps.
  const int result = CreateNewFile(gameDirectory.File(name), contents, mode);
  if (result == 0) {
    report.lines.push_back("created " + name + " (" + what + ")");
  } else if (result == error::kFileAlreadyExists) {
    report.lines.push_back("kept    " + name + " (already there)");
  } else {
    report.lines.push_back("failed  " + name + ": " + ErrorReport(result));
    report.error = result;
  }
}

// Brings an installed data file up to date: creates it when missing, replaces it when it is
// still as one of the shipped versions, and keeps it when it was edited here.
void Refresh(const GameDirectory& gameDirectory, const std::string& dataDirectory,
             const std::string& name, const std::string& contents, const ShippedVersions& shipped,
             SetupReport& report) {
  if (report.error != 0) return;
  const std::string path = gameDirectory.File(name);
  if (!FileExistsNoCase(path)) {
    Create(gameDirectory, name, contents, "installation data", report);
    return;
  }
  const std::string resolved = ResolvePath(path);
  std::string present;
  if (const int result = ReadWholeFile(resolved, present); result != 0) {
    report.lines.push_back("failed  " + name + ": " + ErrorReport(result));
    report.error = result;
    return;
  }
  // A file already equal to the current contents is kept without hashing it.
  if (present == contents) {
    report.lines.push_back("kept    " + name + " (already the current version)");
    return;
  }
  const auto versions = shipped.find(name);
  // Replaced only when the SHA-256 of the present file is one of the shipped versions recorded for
  // this name. A name the record lacks is treated as edited and kept.
  if (versions == shipped.end() || versions->second.count(Sha256Hex(present)) == 0) {
    report.lines.push_back("kept    " + name + " (edited here, not replaced; the new version is " +
                           DataFile(dataDirectory, name) + ")");
    return;
  }
  // The resolved path is used, so a file found under a different letter case is the one rewritten.
  if (const int result = RewriteFile(resolved, contents); result != 0) {
    report.lines.push_back("failed  " + name + ": " + ErrorReport(result));
    report.error = result;
    return;
  }
  report.lines.push_back("replaced " + name + " (an earlier version as shipped, not edited here)");
}

// Adds free records to a register that holds fewer than 50 whole records; never changes the
// records it has. A register whose size is not a whole number of records is left alone.
void CompleteRegister(const std::string& path, SetupReport& report) {
  // The register is held under an exclusive lock while its size is read and free records are
  // appended.
  LockedFile file;
  off_t size = 0;
  if (int result = file.Open(path, LockMode::Exclusive, false);
      result != 0 || (result = file.Size(size)) != 0) {
    report.lines.push_back("failed  user.qlr: " + ErrorReport(result));
    report.error = result;
    return;
  }
  // For example, 2020 bytes hold 20 records, so 30 free ones (3030 bytes) are appended. A file of
  // 2021 bytes is left alone.
  const size_t records = static_cast<size_t>(size) / kRegisterRecordSize;
  if (static_cast<size_t>(size) % kRegisterRecordSize != 0) {
    report.lines.push_back(
        "kept    user.qlr (its size is not a whole number of records: check it)");
  } else if (records >= kRegisterSlots) {
    report.lines.push_back("kept    user.qlr (already there)");
  } else {
    std::string free;
    for (size_t n = records; n < kRegisterSlots; ++n) free += FreeRegisterRecord();
    // Writing at the old size appends after the last record, so existing records are never
    // rewritten.
    if (const int result = file.WriteAt(size, free); result != 0) {
      report.lines.push_back("failed  user.qlr: " + ErrorReport(result));
      report.error = result;
      return;
    }
    report.lines.push_back("completed user.qlr (" + std::to_string(kRegisterSlots - records) +
                           " free records added after its " + std::to_string(records) + ")");
  }
}

}  // namespace

// The first name, murder1.ans, is the marker FindDataDirectory looks for.
const std::vector<std::string> kInstalledDataFiles = {
    "murder1.ans", "murder1.leg", "murder2.ans", "murder2.leg", "plan1.ans",
    "plan2.ans",   "open1.ans",   "open2.ans",   "alibi.ans",   "player.ins"};

const std::vector<SampleKind> kSampleKinds = {
    {"DOOR.SYS", "doorsys.cfg"},     {"DOOR32.SYS", "door32.cfg"},
    {"DORINFO1.DEF", "dorinfo.cfg"}, {"CALLINFO.BBS", "callinfo.cfg"},
    {"SFDOORS.DAT", "sfdoors.cfg"},  {"USERINFO.DAT", "userinfo.cfg"},
    {"GTUSER.BBS", "gtuser.cfg"},    {"TRIBBS.SYS", "tribbs.cfg"},
    {"PCBOARD.SYS", "pcboard.cfg"},  {"USERS.SYS", "users.cfg"},
    {"BBSDEV.DRP", "bbsdev.cfg"}};

std::string FindDataDirectory(const std::string& given, const std::string& programDirectory) {
  auto holdsData = [](const std::string& directory) {
    return IsDirectory(directory) && FileExistsNoCase(DataFile(directory, kInstalledDataFiles[0]));
  };
  // A given folder that lacks the data gives "": the places beside the program are not tried in
  // its stead.
  if (!given.empty()) return holdsData(given) ? given : "";
  if (programDirectory.empty()) return "";
  for (const char* relative : {"data", "../data", "../share/quillmoor"}) {
    const std::string candidate = DataFile(programDirectory, relative);
    if (holdsData(candidate)) return candidate;
  }
  return "";
}

std::string FreeRegisterRecord() {
  std::string record = "None";
  // Padded with blanks to exactly 101 bytes, with no line ending, so records follow one another
  // directly.
  record.resize(kRegisterRecordSize, ' ');
  return record;
}

std::string SampleConfiguration(const std::string& dropFileName) {
  return DoorConfiguration("/bbs/node1/" + dropFileName, "Quillmoor Sample Board");
}

std::string DoorConfiguration(const std::string& dropFilePath, const std::string& boardName) {
  // Path, board, sysop and name lines come first. For DOOR.SYS the case count is the eighth line;
  // for a path ending in "GTUSER.BBS" (case-sensitive) two "1" lines for port and node come first,
  // so the count is the tenth.
  std::string text = Line(dropFilePath) + Line(boardName) + Line("Sysop") + Line("Name");
  // GTUSER.BBS gives neither port nor node: the configuration does.
  if (dropFilePath.ends_with("GTUSER.BBS")) text += Line("1") + Line("1");
  text += Line("Quillmoor settings: this line and the next two are not used by the game;");
  text += Line("the line after them is the number of cases a detective may play each day");
  text += Line("(at most 8).");
  text += Line(std::to_string(kCasesPerDay));
  return text;
}

SetupReport SetUpGameDirectory(const std::string& gameFolder, const std::string& dataDirectory,
                               const ClockReading& today, bool update) {
  SetupReport report;
  ShippedVersions shipped;
  // The record is read before anything is made, so an update that cannot check versions makes
  // nothing. A parse that returns a message counts as a bad file.
  if (update) {
    std::string record;
    int result = ReadWholeFile(DataFile(dataDirectory, kShippedSumsName), record);
    if (result == 0 && !ParseShippedVersions(record, shipped).empty()) result = kBadFileFormat;
    if (result != 0) {
      report.lines.push_back(std::string("failed  ") + kShippedSumsName +
                             " (the record of shipped versions cannot be read in " + dataDirectory +
                             ")");
      report.error = result;
      return report;
    }
  }
  GameDirectory gameDirectory;
  // Makes every missing folder on the way, then opens the game directory.
  if (int result = MakeDirectories(gameFolder);
      result != 0 || (result = GameDirectory::Open(gameFolder, gameDirectory)) != 0) {
    report.lines.push_back("failed  " + gameFolder + ": " + ErrorReport(result));
    report.error = result;
    return report;
  }
  for (const std::string& name : kInstalledDataFiles) {
    std::string contents;
    // A data file that cannot be read stops setup at once, even when earlier files were made.
    if (const int result = ReadWholeFile(DataFile(dataDirectory, name), contents); result != 0) {
      report.lines.push_back("failed  " + name + " (cannot read it in " + dataDirectory + ")");
      report.error = result;
      return report;
    }
    if (update) {
      Refresh(gameDirectory, dataDirectory, name, contents, shipped, report);
    } else {
      Create(gameDirectory, name, contents, "installation data", report);
    }
  }
  const std::string registerPath = gameDirectory.Register();
  // An existing register is only ever extended. A missing one is created with 50 free records.
  if (FileExistsNoCase(registerPath)) {
    CompleteRegister(ResolvePath(registerPath), report);
  } else {
    std::string records;
    for (int n = 0; n < kRegisterSlots; ++n) records += FreeRegisterRecord();
    Create(gameDirectory, "user.qlr", records, "register of 50 free detectives", report);
  }
  // The date first, then two blank entries, each a "None" line with a "0" line.
  Create(gameDirectory, "top.qlr",
         Line(DateText(today)) + Line("None") + Line("0") + Line("None") + Line("0"),
         "monthly record", report);
  Create(gameDirectory, "score.fil", "", "Hall of Fame work file", report);
  Create(gameDirectory, "open.fil", Line(" 1 "), "first opening screen", report);
  // No day has been played: the first visit runs the daily maintenance.
  Create(gameDirectory, "Daily.fil", Line("00-00-0000"), "day of the last maintenance", report);
  // The cases-per-day number between blanks, the same 3 as in every sample configuration.
  Create(gameDirectory, "caselim.fil", Line(" " + std::to_string(kCasesPerDay) + " "),
         "cases per day for a daily run by hand", report);
  for (const SampleKind& kind : kSampleKinds) {
    Create(gameDirectory, kind.configurationName, SampleConfiguration(kind.dropFileName),
           "sample door configuration for " + kind.dropFileName, report);
  }
  return report;
}

void CreateFiles(const std::string& gameFolder, const std::vector<NewFile>& files,
                 SetupReport& report) {
  // Opens without making folders, so SetUpGameDirectory must have made the game directory first. A
  // report that already holds an error makes every Create below do nothing.
  GameDirectory gameDirectory;
  if (const int result = GameDirectory::Open(gameFolder, gameDirectory); result != 0) {
    report.lines.push_back("failed  " + gameFolder + ": " + ErrorReport(result));
    report.error = result;
    return;
  }
  for (const NewFile& file : files) {
    Create(gameDirectory, file.name, file.contents, file.what, report,
           file.executable ? 0755 : 0644);
  }
}

}  // namespace quill
