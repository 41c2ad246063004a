// What the door tells the sysop's watchers about its node besides the console.
#pragma once

#include "platform/watch_protocol.h"

namespace quill {

struct Door;

/// The node's line in `qsysop watch`: node, caller, what is played, minutes left, idle time.
watch::NodeSummary DescribeNode(Door& door);

}  // namespace quill
