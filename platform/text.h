// Small text helpers shared by every program: blanks taken off the ends of a field or a line.
#pragma once

#include <string_view>

namespace quill {

/// Text without the blanks (and tabs) around it.
std::string_view Trimmed(std::string_view text);

}  // namespace quill
