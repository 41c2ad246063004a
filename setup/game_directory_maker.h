// Making a game directory ready to play, or completing one: the installation's data files, the
// empty detective register, the monthly record, the start-up files and sample door
// configuration files. Files that exist are never overwritten: a sysop's register, cases and
// edited screens stay as they are. Asked to update, it replaces the installation data files the
// sysop has not edited with the current ones.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"

namespace quill {

/// The data files made by the build, copied into every game directory.
extern const std::vector<std::string> kInstalledDataFiles;

/// Finds the folder of the build's data files: `given` when not empty, otherwise "data" beside
/// the program, "../data" from it, or "../share/quillmoor" from it. Returns "" when none of them
/// holds the data.
std::string FindDataDirectory(const std::string& given, const std::string& programDirectory);

/// A free register record: "None" followed by blanks, 101 bytes.
std::string FreeRegisterRecord();

/// The sample door configuration file for a drop-file kind ("DOOR.SYS", "GTUSER.BBS", ...).
std::string SampleConfiguration(const std::string& dropFileName);

/// A door configuration whose first line names `dropFilePath` (it may hold %NAME% variables),
/// for the board `boardName`, with the game's lines after it.
std::string DoorConfiguration(const std::string& dropFilePath, const std::string& boardName);

/// The drop-file kinds a sample configuration is made for, with the sample's file name.
struct SampleKind {
  std::string dropFileName;
  std::string configurationName;
};
extern const std::vector<SampleKind> kSampleKinds;

/// What setting up did, one line per file ("created ...", "kept ...", "replaced ...").
struct SetupReport {
  std::vector<std::string> lines;
  int error = 0;  ///< 0, or the error number of the first failure
};

/// Creates or completes the game directory at `gameFolder` from `dataDirectory` on day `today`.
/// With `update` the installation data files are brought up to date as well: a file still as one
/// of the versions recorded in the data folder's shipped.sums is replaced by the current one, a
/// file edited here is kept; everything else is treated as without it.
SetupReport SetUpGameDirectory(const std::string& gameFolder, const std::string& dataDirectory,
                               const ClockReading& today, bool update = false);

/// A file to make in a game directory: its name, contents, what it is for the report, and
/// whether it is a program (a board's wrapper script).
struct NewFile {
  std::string name;
  std::string contents;
  std::string what;
  bool executable = false;
};

/// Creates each of `files` in `gameDirectory` unless it exists (then it is kept, as it stands),
/// one report line per file; stops at the first failure.
void CreateFiles(const std::string& gameFolder, const std::vector<NewFile>& files,
                 SetupReport& report);

}  // namespace quill
