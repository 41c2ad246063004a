#include "platform/program_version.h"

#include <cstdio>

namespace quill {

std::string_view ReleaseVersion() {
  // Set by the build for this file alone (CMakeLists.txt), so a new release recompiles one file.
  return QUILL_RELEASE_VERSION;
}

bool AnswerVersionOrHelp(const std::vector<std::string>& arguments, std::string_view program,
                         std::string_view usage) {
  if (arguments.size() != 1) return false;
  if (arguments[0] == "--version") {
    const std::string_view version = ReleaseVersion();
    std::printf("%.*s (Quillmoor) %.*s\n", static_cast<int>(program.size()), program.data(),
                static_cast<int>(version.size()), version.data());
  } else if (arguments[0] == "--help" || arguments[0] == "-h") {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
  } else {
    return false;
  }
  std::fflush(stdout);
  return true;
}

}  // namespace quill
