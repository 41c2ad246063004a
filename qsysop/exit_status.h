// The exit statuses of qsysop, for the sysop's scripts.
#pragma once

namespace quill::qsysop {

inline constexpr int kExitDone = 0;
/// Refused, nothing to do, a damaged or unreadable register, or a failure on the way.
inline constexpr int kExitNotDone = 1;
/// Wrong arguments: the usage was printed.
inline constexpr int kExitUsage = 2;

}  // namespace quill::qsysop
