// The game's entry: its identity, the door session and the road of one visit.
#pragma once

#include <string>
#include <vector>

namespace quill {

struct Door;

/// Runs one visit from the command line to the end of the session. Never returns normally.
[[noreturn]] void StartGame(Door& door, const std::vector<std::string>& arguments);

}  // namespace quill
