// Interim link opening until the caller's link lands.
#include "doorkit/serial.h"

#include "doorkit/door.h"
#include "doorkit/error_trap.h"

namespace quill {

void OpenPort(Door& door) { ErrorTrap(door, 0, 68, "No link available yet"); }

void ClosePort(Door& door) {
  if (door.link != nullptr) door.link->ClosePort();
}

}  // namespace quill
