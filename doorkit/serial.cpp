// Opening the caller's link by name and putting the protocol layers around it.
#include "doorkit/serial.h"

#include <cctype>
#include <cstdlib>
#include <utility>

#include "doorkit/door.h"
#include "doorkit/error_trap.h"
#include "doorkit/session_clock.h"
#include "platform/files.h"
#include "platform/link_fd.h"
#include "platform/link_serial.h"
#include "platform/link_wrapping.h"
#include "platform/signals.h"
#include "platform/text.h"

namespace quill {
namespace {

// The error trap's location number for a link that cannot be opened (the readers keep 20-120).
constexpr int kOpenPortLocation = 25;

// "fd:N" with N a plain decimal number; -1 otherwise.
int DescriptorNumber(const std::string& name) {
  if (LowerCase(name.substr(0, 3)) != "fd:" || name.size() == 3 || name.size() > 12) return -1;
  int value = 0;
  for (size_t i = 3; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    value = value * 10 + (name[i] - '0');
  }
  return value;
}

// Opens the named link; null with an errno value when it cannot be opened.
std::unique_ptr<Link> OpenNamed(Door& door, const std::string& name, int& errnoValue) {
  door.linkIsDevice = false;
  if (LowerCase(name) == "stdio") {
    // Nothing else may write on the caller's screen.
    KeepStandardErrorOffTheLine();
    // The board's pseudo-terminal is the door's own terminal: its size changes come as SIGWINCH.
    InstallWindowSignal();
    return OpenStdioLink();
  }
  if (LowerCase(name.substr(0, 3)) == "fd:") {
    const int fd = DescriptorNumber(name);
    return OpenDescriptorLink(fd, errnoValue);
  }
  door.linkIsDevice = true;
  return OpenSerialLink(name, errnoValue);
}

}  // namespace

std::string CallerLinkName(const Door& door) {
  std::string name = EnvironmentValue(door, "DOOR_LINK");
  if (name.empty()) name = door.dropFileLink;
  const int port = door.caller.comPort;
  if (name.empty()) name = EnvironmentValue(door, "COM" + std::to_string(port));
  if (name.empty()) name = "/dev/ttyS" + std::to_string(port > 0 ? port - 1 : 0);
  return name;
}

TelnetMode TelnetWanted(const Door& door) {
  const std::string setting = LowerCase(EnvironmentValue(door, "DOOR_TELNET"));
  if (setting == "on") return TelnetMode::kOffer;
  if (setting == "off") return TelnetMode::kOff;
  // A board that hands over its telnet socket has negotiated with the caller already, and one
  // that relays the caller through a socket of its own passes plain bytes: an offer would
  // reach the caller's screen as garbage.
  return door.telnetSaid == TelnetSaid::kTelnet ? TelnetMode::kAnswer : TelnetMode::kOff;
}

void SpeakCallerCharset(Door& door) {
  if (door.ownedLink == nullptr || door.link != door.ownedLink.get()) return;
  // Code page 437 too: the caller's keys are read in either character set.
  door.ownedLink = WrapCharset(std::move(door.ownedLink),
                               door.callerTerminal.Charset() == CharacterSet::kUtf8);
  door.link = door.ownedLink.get();
}

bool LeanWireWanted(const Door& door) {
  return LowerCase(EnvironmentValue(door, "DOOR_WIRE")) != "exact";
}

void OpenPort(Door& door) {
  const std::string name = CallerLinkName(door);
  int errnoValue = 0;
  std::unique_ptr<Link> link = OpenNamed(door, name, errnoValue);
  if (link == nullptr) {
    door.link = nullptr;
    door.ownedLink.reset();
    ErrorTrap(door, kOpenPortLocation, error::kDeviceUnavailable,
              "Cannot open the caller's line: " + name);
  }
  // A caller who holds the line (XOFF, a full window) is let go after as long as a caller who
  // types nothing: the time limits must keep running.
  const int timeout = door.caller.keyboardTimeout >= 60 ? door.caller.keyboardTimeout : 300;
  link->SetWriteStallLimit(static_cast<std::int64_t>(timeout) * 1000);
  door.linkName = name;
  // The probe talks to the link as it is, telnet decoded; the character set goes on after it.
  door.ownedLink = WrapTelnet(std::move(link), TelnetWanted(door));
  door.link = door.ownedLink.get();
  door.carrierLost = false;
  // A port opened again (in the idle windows) keeps the model of the caller's screen.
  if (!door.wire.Started()) door.wire.Start(LeanWireWanted(door), door.callerTerminal);
}

void ClosePort(Door& door) {
  if (door.link != nullptr) door.link->ClosePort();
}

bool ReopenPort(Door& door) {
  if (!door.linkIsDevice || door.link == nullptr) return false;
  door.link->ClosePort();
  door.link = nullptr;
  door.ownedLink.reset();
  Delay(door, 2);
  OpenPort(door);
  SpeakCallerCharset(door);
  return true;
}

}  // namespace quill
