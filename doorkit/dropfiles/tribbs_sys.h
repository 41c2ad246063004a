// TRIBBS.SYS, 18 lines, read untrimmed (blanks are part of the texts) except where a
// line is compared as a flag. Rate "0" means a local call.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/caller_record.h"
#include "doorkit/dropfiles/read_context.h"

namespace quill {

inline constexpr int kTriBbsLocation = 73;

/// Fills the caller record from the file's bytes; sets dropFileKind kTribbsSys.
DropReadResult ParseTriBbs(std::string_view contents, CallerRecord& c, DropReadContext& context);

/// The file as written back from the record.
std::string FormatTriBbs(const CallerRecord& c);

}  // namespace quill
