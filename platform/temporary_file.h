// Private files of one process beside the shared ones: a copy of a shared page that one caller
// reads at his own pace while other nodes may already rewrite the original.
#pragma once

#include <string>
#include <string_view>

namespace quill {

/// Writes `contents` to a new file of a unique name starting with `prefix` in the current
/// directory and sets `name` to it. Returns 0 or an error number.
int WriteTemporaryFile(std::string_view prefix, std::string_view contents, std::string& name);

}  // namespace quill
