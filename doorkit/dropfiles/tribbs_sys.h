// TRIBBS.SYS, 18 lines, read untrimmed (blanks are part of the texts) except where a
// line is compared as a flag. Rate "0" means a local call.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/caller_record.h"
#include "doorkit/caller_terminal.h"
#include "doorkit/dropfiles/read_context.h"

namespace quill {

inline constexpr int kTriBbsLocation = 73;

/// Fills the caller record from the file's bytes; sets dropFileKind kTribbsSys and the context's
/// ANSI flag.
DropReadResult ParseTriBbs(std::string_view contents, CallerRecord& c, DropReadContext& context);

/// The file as written back from the record, with the terminal's ANSI flag.
std::string FormatTriBbs(const CallerRecord& c, const CallerTerminal& terminal);

}  // namespace quill
