#include "doorkit/door.h"

namespace quill {

void SendToCaller(Door& door, std::string_view bytes) {
  if (door.caller.localMode != 0 || door.link == nullptr || bytes.empty()) return;
  if (!door.link->SendText(bytes)) door.carrierLost = true;
}

void WriteLocal(Door& door, std::string_view bytes) {
  door.console.Write(bytes);
  PresentLocal(door);
}

void PresentLocal(Door& door) {
  if (door.terminal != nullptr) door.terminal->Present(door.console);
}

std::string EnvironmentValue(const Door& door, const std::string& name) {
  return door.environment ? door.environment(name).value_or("") : "";
}

void LocalBell(Door& door) {
  door.console.Bell();
  PresentLocal(door);
}

}  // namespace quill
