// qsysop watch [NODE]: the list of running nodes, or one node's console on this terminal.
#pragma once

#include <string>
#include <vector>

namespace quill {

/// Runs `qsysop watch` with the argument after "watch" (none or a node), in the game directory;
/// the exit status.
int RunWatchCommand(const std::vector<std::string>& arguments);

}  // namespace quill
