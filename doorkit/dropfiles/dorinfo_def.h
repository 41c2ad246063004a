// DORINFOx.DEF (x is the node digit of the file name), up to 13 lines: board and sysop,
// port and rate, the caller's names, graphics, level and minutes. The writer writes 12 lines,
// and line 13 when the file had it.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/caller_record.h"
#include "doorkit/caller_terminal.h"
#include "doorkit/dropfiles/read_context.h"

namespace quill {

inline constexpr int kDorInfoLocation = 40;

/// Node number from the path: the 8th of its last 12 characters (the digit of DORINFO1.DEF);
/// 0 or less, or no digit there, gives 1.
std::int16_t DorInfoNodeOfPath(const std::string& path);

/// Fills the caller record from the file's bytes; sets dropFileKind kDorinfoDef.
DropReadResult ParseDorInfo(std::string_view contents, CallerRecord& c, DropReadContext& context);

/// The file as written back from the record.
std::string FormatDorInfo(const CallerRecord& c, const CallerTerminal& terminal);

}  // namespace quill
