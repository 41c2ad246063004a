// Reading environment variables (board settings such as PCBDRIVE, the door's own DOOR_LINK).
#pragma once

#include <optional>
#include <string>

namespace quill {

/// The value of an environment variable, or nothing when it is unset.
std::optional<std::string> GetEnvironment(const std::string& name);

}  // namespace quill
