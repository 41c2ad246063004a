// Choosing the reader and the writer of the board's drop file. The reader runs once at start-up
// on the configured path; the writer runs at the session end for the kind the reader recorded.
#include "doorkit/drop_files.h"

#include "doorkit/door.h"
#include "doorkit/dropfiles/door_sys.h"
#include "doorkit/dropfiles/drop_file_io.h"
#include "doorkit/dropfiles/text_lines.h"
#include "doorkit/error_trap.h"
#include "doorkit/status_line.h"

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

}  // namespace

bool ReadDropFile(Door& door) {
  CallerRecord& c = door.caller;
  const std::string& path = c.dropFilePath;
  switch (DropFileKindOf(path)) {
    case dropkind::kDoorSys:
      ReadText(door, path, kDoorSysLocation, ParseDoorSys);
      return true;
    case 0:
      return false;
    default:
      ErrorTrap(door, 0, 5, "Drop file format not yet supported: " + path);
  }
}

bool WriteDropFile(Door& door) {
  CallerRecord& c = door.caller;
  // The minutes left go back as they stand now, not as the status line last drew them.
  UpdateTimeAccounting(door);
  switch (c.dropFileKind) {
    case dropkind::kDoorSys:
      RewriteDropFile(door, c.dropFilePath, FormatDoorSys(c), kDoorSysLocation);
      return true;
    case dropkind::kGtuserBbs:
    case dropkind::kDoor32Sys:
    case 5:  // a kind without a file of its own
      return true;
    default:
      return false;
  }
}

}  // namespace quill
