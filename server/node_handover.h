// Handing a caller to the door the door's own way: a folder per node of the board's game
// directory (server/nodeN/) holding the door's configuration (door.cfg: the DOOR.SYS path, the
// board's lines and the game lines of the board's entry), a DOOR.SYS (the caller's name,
// minutes, ANSI) and, when the caller's screen size is known, a BBSDEV.DRP for the terminal
// (size, ANSI, character set) that the door finds through BBSDEV_DRP. The door writes the
// minutes left back into the DOOR.SYS when it ends.
#pragma once

#include <optional>
#include <string>

#include "server/server_config.h"

namespace quill {

/// One call handed to a door.
struct NodeCall {
  std::string handle;  ///< code page 437
  int node = 1;
  int minutes = 0;
  bool ansi = true;
  int charset = 0;  ///< 0 unknown, 1 code page 437, 2 UTF-8
  int columns = 0;  ///< 0: unknown
  int rows = 0;
};

/// The node's folder in the board's game directory.
std::string NodeFolder(const BoardEntry& board, int node);

/// The files of the hand-over, as text (tests read them).
std::string NodeDoorConfig(const BoardEntry& board, const std::string& doorSysPath);
std::string NodeDoorSys(const NodeCall& call);
std::string NodeBbsDev(const BoardEntry& board, const NodeCall& call);

/// Writes the node's folder; returns the door's arguments and environment through the out
/// parameters, or an error text.
struct DoorStart {
  std::string configPath;
  std::string bbsDevPath;  ///< "" when the size is unknown
};
std::string WriteNodeFiles(const BoardEntry& board, const NodeCall& call, DoorStart& start);

/// The minutes left that the door wrote back into the node's DOOR.SYS, if it did.
std::optional<int> MinutesWrittenBack(const BoardEntry& board, int node);

}  // namespace quill
