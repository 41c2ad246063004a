// Reading and rewriting drop files for the door (see drop_file_io.h).
#include "doorkit/dropfiles/drop_file_io.h"

#include "doorkit/color_codes.h"
#include "doorkit/door.h"
#include "doorkit/error_trap.h"
#include "doorkit/session_clock.h"
#include "platform/descriptors.h"
#include "platform/files.h"

namespace quill {

DropReadContext MakeReadContext(Door& door) {
  DropReadContext context;
  context.now = door.clock.Now();
  context.unixSeconds = UnixSecondsNow();
  context.path = door.caller.dropFilePath;
  context.doorLink = EnvironmentValue(door, "DOOR_LINK");
  context.isOpenSocket = IsOpenSocket;
  return context;
}

std::string ReadDropFileBytes(Door& door, const std::string& path, int location) {
  std::string contents;
  const int error = ReadTextFile(path, contents);
  if (error == 0) return contents;
  DropFileReadError(door, "Error reading System File!!", location, error, "Cannot read " + path);
}

void DropFileReadError(Door& door, const std::string& message, int location, int error,
                       const std::string& detail) {
  // The door ends after the message and reads no key but the one that shortens the wait, so the
  // sysop's terminal may open now: without it the message would first show with the error trap.
  AttachLocalTerminal(door);
  door.console.SetWindow(1, 25);
  door.console.SetAttribute(0x07);
  door.console.ClearAll();
  LocalBell(door);
  door.console.MoveCursor(19, 20);
  door.console.SetAttribute(static_cast<std::uint8_t>(MakeAttribute(LightRed, Black)));
  WriteLocal(door, message);
  door.console.SetAttribute(0x07);
  DelayOrLocalKey(door, 4);
  ErrorTrap(door, location, error, detail);
}

void FinishDropFileRead(Door& door, const DropReadContext& context, const DropReadResult& result,
                        int location, const std::string& path) {
  if (result.error != 0) ErrorTrap(door, location, result.error, path + ": " + result.detail);
  // A link the sysop named with DOOR_LINK wins: nothing in the drop file decides anything about
  // it, telnet included.
  if (!context.dropFileLink.empty() && context.doorLink.empty()) {
    door.dropFileLink = context.dropFileLink;
    door.telnetSaid = context.telnetSaid;
  }
  // What the board tells of the caller's terminal (the sysop's own setting is taken later and
  // wins over it).
  TakeBoardTerminal(context, door.callerTerminal);
}

void RewriteDropFile(Door& door, const std::string& path, const std::string& contents,
                     int location) {
  if (const int error = RewriteFile(path, contents); error != 0)
    ErrorTrap(door, location, error, "Cannot write " + path);
}

}  // namespace quill
