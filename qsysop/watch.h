// qsysop watch [NODE]: the list of running nodes, or one node's console on this terminal.
#pragma once

#include <ostream>
#include <string>

#include "gamedir/game_directory.h"

namespace quill::qsysop {

/// A node named on the command line: "3" (the node) or "3.12345" (node and process, for a node
/// number that several doors share; processId 0 when not given).
struct NodeChoice {
  int node = 0;
  long processId = 0;
};

/// Reads a node choice; false when `text` is none.
bool ParseNodeChoice(const std::string& text, NodeChoice& choice);

/// `qsysop watch`: the running nodes of the game directory, one line each; the exit status.
int ListNodesCommand(const GameDirectory& directory, std::ostream& out, std::ostream& err);

/// `qsysop watch NODE`: the node's console on this terminal until the sysop leaves (Ctrl-]) or
/// the call ends; `choiceText` is the node as the sysop typed it. The exit status.
int WatchNodeCommand(const GameDirectory& directory, const NodeChoice& choice,
                     const std::string& choiceText, std::ostream& err);

}  // namespace quill::qsysop
