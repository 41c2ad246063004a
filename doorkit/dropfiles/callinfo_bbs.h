// CALLINFO.BBS, up to 36 lines; the writer always writes 36. Line 2 is a rate code
// ("0" 2400, "1" 300, "2" 1200, "3" 9600, "4" 19200, "5" local); line 29 the port, as in DOOR.SYS.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/caller_record.h"
#include "doorkit/caller_terminal.h"
#include "doorkit/dropfiles/read_context.h"

namespace quill {

inline constexpr int kCallInfoLocation = 20;

/// Fills the caller record from the file's bytes; sets dropFileKind kCallinfoBbs.
DropReadResult ParseCallInfo(std::string_view contents, CallerRecord& c, DropReadContext& context);

/// The file as written back from the record.
std::string FormatCallInfo(const CallerRecord& c, const CallerTerminal& terminal);

}  // namespace quill
