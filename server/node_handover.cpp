// The door's hand-over files (see node_handover.h).
#include "server/node_handover.h"

#include <algorithm>
#include <vector>

#include "doorkit/dropfiles/door_sys.h"
#include "doorkit/dropfiles/text_lines.h"
#include "platform/directories.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace quill {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string DoorSysPath(const BoardEntry& board, int node) {
  return NodeFolder(board, node) + "/DOOR.SYS";
}

}  // namespace

std::string NodeFolder(const BoardEntry& board, int node) {
  return board.gameDirectory + "/server/node" + std::to_string(node);
}

std::string NodeDoorConfig(const BoardEntry& board, const std::string& doorSysPath) {
  return Lines({doorSysPath, board.name, board.sysopFirstName, board.sysopLastName, board.notes[0],
                board.notes[1], board.notes[2], std::to_string(board.casesPerDay)});
}

std::string NodeDoorSys(const NodeCall& call) {
  // The caller is on standard input and output ("COM0:STDIO"); the rest as boards write it for
  // a caller they know nothing more of. The door kit's own writer lays the file out, so that the
  // door reads it as it reads any board's.
  CallerRecord c;
  c.comPortText = "COM0:STDIO";
  KeepText(c, 2, "38400");
  KeepNumber(c, 3, "8");
  c.nodeNumber = static_cast<std::int16_t>(call.node);
  c.lockedBaudText = "38400";
  c.localDisplay = true;
  c.userName = call.handle;
  c.securityLevel = 10;
  c.timesOn = 1;
  c.lastCallDate = "Never.";
  const int minutes = std::clamp(call.minutes, 0, 32767);
  KeepText(c, 18, std::to_string(minutes * 60));  // seconds left, which the door does not read
  c.timeLeft = static_cast<std::int16_t>(minutes);
  c.graphicsText = call.ansi ? "GR" : "NG";
  c.pageLength = 24;
  c.expertMode = "N";
  c.protocol = "Z";
  return FormatDoorSys(c, CallerTerminal{});
}

std::string NodeBbsDev(const BoardEntry& board, const NodeCall& call) {
  const char* charset = call.charset == 1 ? "IBM437" : call.charset == 2 ? "UTF-8" : "";
  return Lines({"1.0", "stdio", "", call.handle, "", std::to_string(call.columns),
                std::to_string(call.rows), call.ansi ? "Y" : "N", "N", "", "", charset, "",
                "qserver", board.name, board.sysopFirstName, "10", std::to_string(call.node), "N"});
}

std::string WriteNodeFiles(const BoardEntry& board, const NodeCall& call, DoorStart& start) {
  const std::string folder = NodeFolder(board, call.node);
  if (const int failed = MakeDirectories(folder))
    return folder + ": cannot be made: " + ErrorReport(failed);
  const std::string doorSys = DoorSysPath(board, call.node);
  start.configPath = folder + "/door.cfg";
  start.bbsDevPath = call.columns > 0 && call.rows > 0 ? folder + "/BBSDEV.DRP" : "";
  std::vector<std::pair<std::string, std::string>> files = {
      {start.configPath, NodeDoorConfig(board, doorSys)}, {doorSys, NodeDoorSys(call)}};
  if (!start.bbsDevPath.empty()) files.push_back({start.bbsDevPath, NodeBbsDev(board, call)});
  for (const auto& [path, text] : files) {
    if (const int failed = RewriteFile(path, text, Durability::Scratch))
      return path + ": cannot be written: " + ErrorReport(failed);
  }
  return "";
}

std::optional<int> MinutesWrittenBack(const BoardEntry& board, int node) {
  std::string text;
  if (ReadWholeFile(DoorSysPath(board, node), text) != 0) return std::nullopt;
  CallerRecord caller;
  DropReadContext context;
  context.doorLink = "stdio";
  context.isOpenSocket = [](int) { return false; };
  if (ParseDoorSys(text, caller, context).error != 0) return std::nullopt;
  return caller.timeAllowed;  // line 19, where the door writes the minutes left
}

}  // namespace quill
