// Interim dispatch until the format readers and writers land: every known kind is refused.
#include "doorkit/drop_files.h"

#include "doorkit/door.h"
#include "doorkit/error_trap.h"

namespace quill {

bool ReadDropFile(Door& door) {
  if (DropFileKindOf(door.caller.dropFilePath) == 0) return false;
  ErrorTrap(door, 0, 5, "Drop file format not yet supported: " + door.caller.dropFilePath);
}

bool WriteDropFile(Door&) { return true; }

}  // namespace quill
