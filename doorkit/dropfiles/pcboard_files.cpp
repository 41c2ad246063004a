// Reading and writing the PCBoard drop files with the board's user file (see pcboard_files.h).
#include "doorkit/dropfiles/pcboard_files.h"

#include "doorkit/door.h"
#include "doorkit/dropfiles/drop_file_io.h"
#include "doorkit/dropfiles/pcboard_sys.h"
#include "doorkit/dropfiles/pcboard_user_record.h"
#include "doorkit/dropfiles/text_lines.h"
#include "doorkit/dropfiles/users_sys.h"
#include "doorkit/error_trap.h"
#include "doorkit/process_end.h"
#include "platform/files.h"
#include "platform/locked_file.h"
#include "platform/text.h"

namespace quill {
namespace {

// The directory part of a USERS.SYS path: the path without its last 9 characters.
std::string UsersSysDirectory(const std::string& path) {
  // The last nine characters are dropped as the file's name: "C:\PCB\USERS.SYS" (16 characters)
  // keeps "C:\PCB\". A path of nine characters or fewer gives "", so the companion is then plain
  // "PCBOARD.SYS".
  return path.substr(0, path.size() > 9 ? path.size() - 9 : 0);
}

// Takes the drop-file path as stored, without the blank trimming that PcboardDatPath applies
// first.
std::string CompanionPcbSysPath(const Door& door) {
  return UsersSysDirectory(door.caller.dropFilePath) + "PCBOARD.SYS";
}

// Opens the user file and checks that the caller's record lies inside it; returns its offset.
// A record number of 0 or less, or one past the end of the file, would read or write some other
// caller's bytes: it is an error instead.
off_t OpenUserRecord(Door& door, LockedFile& file, LockMode mode, int location) {
  const std::string& path = door.caller.userFilePath;
  // Read by record, so it may be large; but a FIFO or device would block or never end.
  if (const int error = CheckRegularFile(path); error != 0)
    ErrorTrap(door, location, error, "User file " + path);
  if (const int error = file.Open(path, mode, false); error != 0)
    ErrorTrap(door, location, error, "User file " + path);
  off_t size = 0;
  if (const int error = file.Size(size); error != 0)
    ErrorTrap(door, location, error, "User file " + path);
  const long long record = door.caller.userRecord;
  // The product is formed in long long. A record must end within the file: with a 4000-byte file,
  // record 10 covers bytes 3600 to 3999 and passes, while record 11 would need 4400 bytes and is
  // refused; a trailing partial record is refused too.
  if (record < 1 || record * static_cast<long long>(kUserFileRecordSize) > size)
    ErrorTrap(door, location, error::kBadRecordNumber,
              "User file " + path + ": no record " + NumberLine(record));
  // Records count from 1: record 1 lies at offset 0, record 3 at offset 800.
  return static_cast<off_t>((record - 1) * static_cast<long long>(kUserFileRecordSize));
}

void ReadUserRecord(Door& door, DropFileKind kind, int location) {
  // The path is stored in the caller record, where OpenUserRecord finds it again when
  // WriteUserRecord runs, so the write relies on this read having happened first.
  door.caller.userFilePath = FindUserFile(door, location);
  LockedFile file;
  // A shared lock is enough for reading; the write takes an exclusive one.
  const off_t offset = OpenUserRecord(door, file, LockMode::Shared, location);
  std::string record;
  if (const int error = file.ReadAt(offset, kUserFileRecordSize, record); error != 0)
    ErrorTrap(door, location, error, "User file " + door.caller.userFilePath);
  // All 400 bytes are kept so that FormatUserFileRecord can lay the door's fields over them and
  // leave every other byte as it was read.
  door.caller.keptUserFileRecord = record;
  ParseUserFileRecord(record, door.caller, kind);
}

void WriteUserRecord(Door& door, int location) {
  LockedFile file;
  const off_t offset = OpenUserRecord(door, file, LockMode::Exclusive, location);
  // The record read at start-up is the base, not the file's present bytes.
  const std::string record = FormatUserFileRecord(door.caller, door.caller.keptUserFileRecord);
  if (const int error = file.WriteAt(offset, record); error != 0)
    ErrorTrap(door, location, error, "User file " + door.caller.userFilePath);
}

// PCBoard writes an empty connect rate when no caller is on: the door has nothing to do.
void EndWithoutCaller(Door& door) {
  // Runs after ParsePcbSys has set baudText and before the user file is opened, so a run with no
  // caller on touches no user file and ends with status 0.
  if (door.caller.baudText.empty()) EndProcess(0);
}

}  // namespace

std::string PcboardDatPath(const Door& door) {
  // PCBDAT wins over any path derived from the drop file whenever it is not empty.
  const std::string fromEnvironment = EnvironmentValue(door, "PCBDAT");
  if (!fromEnvironment.empty()) return fromEnvironment;
  const std::string path(BlanksTrimmed(door.caller.dropFilePath));
  if (door.caller.dropFileKind == DropFileKind::kUsersSys)
    return UsersSysDirectory(path) + "PCBOARD.DAT";
  // For PCBOARD.SYS the last three characters give way to "DAT": "C:\PCB\PCBOARD.SYS" becomes
  // "C:\PCB\PCBOARD.DAT".
  return path.substr(0, path.size() > 3 ? path.size() - 3 : 0) + "DAT";
}

std::string FindUserFile(Door& door, int location) {
  const std::string datPath = PcboardDatPath(door);
  std::string contents;
  if (const int error = ReadTextFile(datPath, contents); error != 0)
    ErrorTrap(door, location, error, "PCBOARD.DAT " + datPath);
  std::string userFile;
  if (const int error = UserFileOfPcboardDat(contents, userFile); error != 0)
    ErrorTrap(door, location, error, "PCBOARD.DAT " + datPath + ": no user file on line 29");
  return userFile;
}

void ReadPcbSys(Door& door) {
  CallerRecord& c = door.caller;
  c.dropFileKind = DropFileKind::kPcboardSys;
  const std::string contents = ReadDropFileBytes(door, c.dropFilePath, kPcbSysLocation);
  const DropReadResult result = ParsePcbSys(contents, c, DropFileKind::kPcboardSys);
  if (result.error != 0)
    ErrorTrap(door, kPcbSysLocation, result.error, c.dropFilePath + ": " + result.detail);
  // The raw 128 bytes (and anything after them) are kept as the base that FormatPcbSys writes back
  // over.
  c.keptRecord = contents;
  EndWithoutCaller(door);
  // Must follow ParsePcbSys, which supplies userRecord from offset 23, the record number
  // OpenUserRecord checks.
  ReadUserRecord(door, DropFileKind::kPcboardSys, kPcbSysLocation);
}

void ReadUsersSys(Door& door) {
  CallerRecord& c = door.caller;
  c.dropFileKind = DropFileKind::kUsersSys;
  const std::string pcbSysPath = CompanionPcbSysPath(door);
  std::string contents;
  // The companion is read with ReadTextFile and its failures go to DropFileReadError: a read
  // failure reports the read's error, otherwise the parse's error and detail.
  int error = ReadTextFile(pcbSysPath, contents);
  DropReadResult result;
  if (error == 0) result = ParsePcbSys(contents, c, DropFileKind::kUsersSys);
  if (error != 0 || result.error != 0)
    DropFileReadError(door, "Error reading PCBOARD.SYS", kPcbSysLocation,
                      error != 0 ? error : result.error,
                      pcbSysPath + ": " + (error != 0 ? "cannot be read" : result.detail));
  c.keptRecord = contents;
  EndWithoutCaller(door);
  // USERS.SYS is read last. With kind kUsersSys both ParsePcbSys and ParseUserFileRecord leave
  // aside the fields that USERS.SYS supplies.
  ReadUserRecord(door, DropFileKind::kUsersSys, kUsersSysLocation);

  // Kept whole as the base FormatUsersSys rewrites at the end.
  c.keptUsersSys = ReadDropFileBytes(door, c.dropFilePath, kUsersSysLocation);
  result = ParseUsersSys(c.keptUsersSys, c);
  if (result.error != 0)
    ErrorTrap(door, kUsersSysLocation, result.error, c.dropFilePath + ": " + result.detail);
}

void WritePcbSys(Door& door) {
  CallerRecord& c = door.caller;
  // The user record is written first, under its own exclusive lock, and the drop file is then
  // rewritten whole.
  WriteUserRecord(door, kPcbSysLocation);
  RewriteDropFile(door, c.dropFilePath, FormatPcbSys(c, c.keptRecord, DropFileKind::kPcboardSys),
                  kPcbSysLocation);
}

void WriteUsersSys(Door& door) {
  CallerRecord& c = door.caller;
  WriteUserRecord(door, kUsersSysLocation);
  // The companion PCBOARD.SYS is rewritten first, reported under the PCBOARD.SYS location;
  // USERS.SYS follows, formatted with the current clock.
  RewriteDropFile(door, CompanionPcbSysPath(door),
                  FormatPcbSys(c, c.keptRecord, DropFileKind::kUsersSys), kPcbSysLocation);
  RewriteDropFile(door, c.dropFilePath, FormatUsersSys(c, c.keptUsersSys, door.clock.Now()),
                  kUsersSysLocation);
}

}  // namespace quill
