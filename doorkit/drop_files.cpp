// Choosing the reader and the writer of the board's drop file. The reader runs once at start-up
// on the configured path; the writer runs at the session end for the kind the reader recorded.
#include "doorkit/drop_files.h"

#include "doorkit/door.h"
#include "doorkit/dropfiles/bbsdev_drp.h"
#include "doorkit/dropfiles/callinfo_bbs.h"
#include "doorkit/dropfiles/door32_sys.h"
#include "doorkit/dropfiles/door_sys.h"
#include "doorkit/dropfiles/dorinfo_def.h"
#include "doorkit/dropfiles/drop_file_io.h"
#include "doorkit/dropfiles/gtuser_bbs.h"
#include "doorkit/dropfiles/pcboard_files.h"
#include "doorkit/dropfiles/pcboard_sys.h"
#include "doorkit/dropfiles/sfdoors_dat.h"
#include "doorkit/dropfiles/text_lines.h"
#include "doorkit/dropfiles/tribbs_sys.h"
#include "doorkit/dropfiles/userinfo_dat.h"
#include "doorkit/dropfiles/users_sys.h"
#include "doorkit/error_trap.h"
#include "doorkit/status_line.h"
#include "platform/files.h"

namespace quill {
namespace {

using Parser = DropReadResult (*)(std::string_view, CallerRecord&, DropReadContext&);

// Reads a text drop file at `path` through its parser.
void ReadText(Door& door, const std::string& path, int location, Parser parse) {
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

// Reads the drop file by its kind; false for a name the door does not know.
bool ReadDropFileOfKind(Door& door) {
  const std::string path = door.caller.dropFilePath;
  switch (DropFileKindOf(path)) {
    case dropkind::kPcboardSys:
      ReadPcbSys(door);
      return true;
    case dropkind::kUsersSys:
      ReadUsersSys(door);
      return true;
    case dropkind::kDoorSys:
      ReadText(door, path, kDoorSysLocation, ParseDoorSys);
      return true;
    case dropkind::kCallinfoBbs:
      ReadText(door, path, kCallInfoLocation, ParseCallInfo);
      return true;
    case dropkind::kDorinfoDef:
      ReadText(door, path, kDorInfoLocation, ParseDorInfo);
      return true;
    case dropkind::kSfdoorsDat:
      ReadText(door, path, kSfDoorsLocation, ParseSfDoors);
      return true;
    case dropkind::kUserinfoDat:
      ReadText(door, CompanionDoorSysPath(path), kDoorSysLocation, ParseDoorSys);
      ReadText(door, path, kUserInfoLocation, ParseUserInfo);
      return true;
    case dropkind::kGtuserBbs:
      ReadGtUserConfiguration(door);
      ReadText(door, path, kGtUserLocation, ParseGtUser);
      return true;
    case dropkind::kTribbsSys:
      ReadText(door, path, kTriBbsLocation, ParseTriBbs);
      return true;
    case dropkind::kDoor32Sys:
      ReadText(door, path, kDoor32Location, ParseDoor32);
      return true;
    case dropkind::kBbsDevDrp:
      ReadText(door, path, kBbsDevLocation, ParseBbsDev);
      return true;
    default:
      return false;
  }
}

struct CallerNamePlace {
  int location;       ///< the reader's location number in the error log
  const char* where;  ///< where the format keeps the caller's name
};

CallerNamePlace CallerNamePlaceOf(int kind) {
  switch (kind) {
    case dropkind::kPcboardSys: return {kPcbSysLocation, "bytes 85-109"};
    case dropkind::kUsersSys: return {kUsersSysLocation, "bytes 41-66"};
    case dropkind::kDoorSys: return {kDoorSysLocation, "line 10"};
    case dropkind::kCallinfoBbs: return {kCallInfoLocation, "line 1"};
    case dropkind::kDorinfoDef: return {kDorInfoLocation, "lines 7 and 8"};
    case dropkind::kSfdoorsDat: return {kSfDoorsLocation, "line 2"};
    case dropkind::kUserinfoDat: return {kUserInfoLocation, "line 1"};
    case dropkind::kGtuserBbs: return {kGtUserLocation, "fields 2 and 3"};
    case dropkind::kTribbsSys: return {kTriBbsLocation, "line 2"};
    case dropkind::kBbsDevDrp: return {kBbsDevLocation, "line 4"};
    default: return {kDoor32Location, "line 6"};
  }
}

}  // namespace

bool ReadDropFile(Door& door) {
  if (!ReadDropFileOfKind(door)) return false;
  // Boards that write BBSDEV.DRP beside another drop file announce it in BBSDEV_DRP: the other
  // file is the caller's record, this one adds what it tells of the terminal.
  const std::string announced = EnvironmentValue(door, "BBSDEV_DRP");
  if (door.caller.dropFileKind != dropkind::kBbsDevDrp && !announced.empty()) {
    CallerRecord terminalOnly = door.caller;
    const std::string contents = ReadDropFileBytes(door, announced, kBbsDevLocation);
    DropReadContext context = MakeReadContext(door);
    const DropReadResult result = ParseBbsDevTerminal(contents, terminalOnly, context);
    FinishDropFileRead(door, context, result, kBbsDevLocation, announced);
    door.caller.ansiOn = terminalOnly.ansiOn;
    door.caller.colorOn = terminalOnly.colorOn;
  }
  // Every caller without a name would share one detective: such a file is unreadable.
  if (TrimBlanks(door.caller.userName).empty()) {
    const CallerNamePlace place = CallerNamePlaceOf(door.caller.dropFileKind);
    ErrorTrap(door, place.location, error::kInputPastEnd,
              door.caller.dropFilePath + ": no caller name in " + place.where);
  }
  return true;
}

bool WriteDropFile(Door& door) {
  CallerRecord& c = door.caller;
  // The minutes left go back as they stand now, not as the status line last drew them.
  UpdateTimeAccounting(door);
  switch (c.dropFileKind) {
    case dropkind::kPcboardSys:
      WritePcbSys(door);
      return true;
    case dropkind::kUsersSys:
      WriteUsersSys(door);
      return true;
    case dropkind::kDoorSys:
      RewriteDropFile(door, c.dropFilePath, FormatDoorSys(c), kDoorSysLocation);
      return true;
    case dropkind::kCallinfoBbs:
      RewriteDropFile(door, c.dropFilePath, FormatCallInfo(c), kCallInfoLocation);
      return true;
    case dropkind::kDorinfoDef:
      RewriteDropFile(door, c.dropFilePath, FormatDorInfo(c), kDorInfoLocation);
      return true;
    case dropkind::kSfdoorsDat:
      RewriteDropFile(door, c.dropFilePath, FormatSfDoors(c), kSfDoorsLocation);
      return true;
    case dropkind::kUserinfoDat:
      RewriteDropFile(door, c.dropFilePath, FormatUserInfo(c), kUserInfoLocation);
      return true;
    case dropkind::kTribbsSys:
      RewriteDropFile(door, c.dropFilePath, FormatTriBbs(c), kTriBbsLocation);
      return true;
    case dropkind::kGtuserBbs:  // GT Power, DOOR32.SYS and BBSDEV.DRP boards keep their own account
    case dropkind::kDoor32Sys:
    case dropkind::kBbsDevDrp:
    case 5:  // a kind without a file of its own
      return true;
    default:
      return false;
  }
}

}  // namespace quill
