// Choosing the reader and the writer of the board's drop file. The reader runs once at start-up
// on the configured path; the writer runs at the session end for the kind the reader recorded.
#include "doorkit/drop_files.h"

#include "doorkit/door.h"
#include "doorkit/dropfiles/bbsdev_drp.h"
#include "doorkit/dropfiles/door_sys.h"
#include "doorkit/dropfiles/drop_file_formats.h"
#include "doorkit/dropfiles/drop_file_io.h"
#include "doorkit/dropfiles/gtuser_bbs.h"
#include "doorkit/dropfiles/pcboard_files.h"
#include "doorkit/dropfiles/text_lines.h"
#include "doorkit/dropfiles/userinfo_dat.h"
#include "doorkit/error_trap.h"
#include "doorkit/status_line.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quill {
namespace {

// Reads a text drop file at `path` through its parser.
void ReadText(Door& door, const std::string& path, int location, DropFileParser parse) {
  const std::string contents = ReadDropFileBytes(door, path, location);
  DropReadContext context = MakeReadContext(door);
  const DropReadResult result = parse(contents, door.caller, context);
  FinishDropFileRead(door, context, result, location, path);
}

// GT Power leaves the port and the node to the door's configuration (lines 5 and 6).
void ReadGtUserConfiguration(Door& door) {
  if (const auto port = door.configuration.NextLine())
    door.caller.comPort = GtUserConfigurationNumber(*port);
  if (const auto node = door.configuration.NextLine())
    door.caller.nodeNumber = GtUserConfigurationNumber(*node);
  if (door.caller.comPort <= 0) door.caller.comPort = 1;
  if (door.caller.nodeNumber <= 0) door.caller.nodeNumber = 1;
}

// Reads the drop file its path names; false for a name the door does not know.
bool ReadDropFileOfKind(Door& door) {
  const std::string path = door.caller.dropFilePath;
  const DropFileFormat* format = DropFileFormatOfPath(path);
  if (format == nullptr) return false;
  switch (format->step) {
    case DropFileStep::BinaryUserFile:
      if (format->kind == DropFileKind::kPcboardSys) {
        ReadPcbSys(door);
      } else {
        ReadUsersSys(door);
      }
      return true;
    case DropFileStep::CompanionDoorSys:
      ReadText(door, CompanionDoorSysPath(path), kDoorSysLocation, ParseDoorSys);
      break;
    case DropFileStep::PortFromConfiguration:
      ReadGtUserConfiguration(door);
      break;
    case DropFileStep::None:
      break;
  }
  ReadText(door, path, format->location, format->parse);
  return true;
}

}  // namespace

DropFileKind DropFileKindOf(const std::string& path) {
  const DropFileFormat* format = DropFileFormatOfPath(path);
  return format == nullptr ? DropFileKind::kNone : format->kind;
}

bool ReadDropFile(Door& door) {
  if (!ReadDropFileOfKind(door)) return false;
  // Boards that write BBSDEV.DRP beside another drop file announce it in BBSDEV_DRP: the other
  // file is the caller's record, this one adds what it tells of the terminal.
  const std::string announced = EnvironmentValue(door, "BBSDEV_DRP");
  if (door.caller.dropFileKind != DropFileKind::kBbsDevDrp && !announced.empty()) {
    CallerRecord terminalOnly = door.caller;
    const std::string contents = ReadDropFileBytes(door, announced, kBbsDevLocation);
    DropReadContext context = MakeReadContext(door);
    const DropReadResult result = ParseBbsDevTerminal(contents, terminalOnly, context);
    FinishDropFileRead(door, context, result, kBbsDevLocation, announced);
    door.caller.colorOn = terminalOnly.colorOn;
  }
  // Every caller without a name would share one detective: such a file is unreadable.
  if (BlanksTrimmed(door.caller.userName).empty()) {
    // A kind the readers set is always one of the table's; DOOR32.SYS's place is the fallback.
    const DropFileFormat* format = DropFileFormatOfKind(door.caller.dropFileKind);
    if (format == nullptr) format = DropFileFormatOfKind(DropFileKind::kDoor32Sys);
    ErrorTrap(door, format->location, error::kInputPastEnd,
              door.caller.dropFilePath + ": no caller name in " + format->callerNameAt);
  }
  return true;
}

bool WriteDropFile(Door& door) {
  CallerRecord& c = door.caller;
  // The minutes left go back as they stand now, not as the status line last drew them.
  UpdateTimeAccounting(door);
  const DropFileFormat* format = DropFileFormatOfKind(c.dropFileKind);
  if (format == nullptr) return false;
  if (format->step == DropFileStep::BinaryUserFile) {
    if (format->kind == DropFileKind::kPcboardSys) {
      WritePcbSys(door);
    } else {
      WriteUsersSys(door);
    }
  } else if (format->format != nullptr) {
    RewriteDropFile(door, c.dropFilePath, format->format(c, door.callerTerminal), format->location);
  }
  return true;
}

}  // namespace quill
