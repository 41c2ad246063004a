// SFDOORS.DAT (Spitfire), up to 33 lines; the writer writes 32, and line 33 when the
// file had it. Rate "0" means a local call; line 15 is the logon time in seconds after midnight.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/caller_record.h"
#include "doorkit/caller_terminal.h"
#include "doorkit/dropfiles/read_context.h"

namespace quill {

inline constexpr int kSfDoorsLocation = 120;

/// Fills the caller record from the file's bytes; sets dropFileKind kSfdoorsDat and, for an ANSI
/// caller, the context's ANSI flag.
DropReadResult ParseSfDoors(std::string_view contents, CallerRecord& c, DropReadContext& context);

/// The file as written back from the record.
std::string FormatSfDoors(const CallerRecord& c, const CallerTerminal& terminal);

}  // namespace quill
