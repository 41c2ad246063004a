// DOOR32.SYS reader (see door32_sys.h). The board keeps its own account of the caller's time, so
// there is no writer.
#include "doorkit/dropfiles/door32_sys.h"

#include "doorkit/dropfiles/text_lines.h"
#include "platform/files.h"

namespace quill {
namespace {

// One board writes seconds into the minutes line; a day is the most a call can have.
constexpr std::int16_t kMostMinutes = 1440;

}  // namespace

DropReadResult ParseDoor32(std::string_view contents, CallerRecord& c, DropReadContext& context) {
  const DropLines in(contents);
  c.dropFileKind = DropFileKind::kDoor32Sys;
  c.keptLines.clear();
  const std::int32_t commType = Number32(in[1]);
  const std::int32_t handle = Number32(in[2]);
  c.baudText = in[3];
  c.lockedBaudText = in[3];
  KeepText(c, 4, in[4]);
  c.userRecord = Number16(in[5]);
  c.userName = in[6];
  c.alias = in[7];
  c.securityLevel = Number32(in[8]);
  const std::int32_t minutes = Number32(in[9]);
  c.timeAllowed = static_cast<std::int16_t>(minutes > kMostMinutes ? kMostMinutes
                                            : minutes < 0          ? 0
                                                                   : minutes);
  c.graphicsText = in[10];
  const std::int32_t emulation = Number32(in[10]);
  context.boardAnsi = emulation >= 1;
  c.colorOn = emulation >= 1;
  c.nodeNumber = Number16(in[11]);
  if (c.nodeNumber <= 0) c.nodeNumber = 1;

  switch (commType) {
    case 0:
      ApplyNoPortRule(c, context);
      break;
    case 1:
    case 2:
      c.comPort = 0;
      c.comPortText = "";
      // With DOOR_LINK set the file's handle is not the link used and is not looked at.
      if (!context.doorLink.empty()) break;
      if (commType == 2 && !(context.isOpenSocket && context.isOpenSocket(handle)))
        return {error::kDeviceUnavailable,
                "line 2: telnet handle " + NumberLine(handle) + " is not an open socket"};
      if (handle < 0) return {error::kDeviceUnavailable, "line 2: no serial handle"};
      context.dropFileLink = "fd:" + NumberLine(handle);
      context.telnetSaid = commType == 2 ? TelnetSaid::kTelnet : TelnetSaid::kNone;
      break;
    default:
      return {error::kIllegalFunctionCall, "line 1: unknown comm type " + NumberLine(commType)};
  }

  c.localDisplay = true;
  ApplyNoCallHistoryRule(c, context);
  return {};
}

}  // namespace quill
