// The release every program belongs to, and the two questions every program answers the same
// way before it looks at anything else: --version and --help.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill {

/// The release this build was made from (the version of the latest debian/changelog entry), with
/// "+git." and the commit when it was built from a git checkout. The game's own version, on the
/// door's status row, is a different thing and stays as it is.
std::string_view ReleaseVersion();

/// When `arguments` (the command line after the program's name) is "--version" alone, prints
/// "PROGRAM (Quillmoor) VERSION"; when it is "--help" or "-h" alone, prints `usage`. Either way on
/// standard output, touching no file, and returns true: the program then ends with status 0.
/// Returns false for any other command line.
bool AnswerVersionOrHelp(const std::vector<std::string>& arguments, std::string_view program,
                         std::string_view usage);

}  // namespace quill
