// GTUSER.BBS (GT Power), read only: one line of fields separated by blanks. The port and
// the node come from the door's configuration (lines 5 and 6), read before the file.
//
// Fields: the first character is the security level by a table; then first name, last name
// (";" for none), an unused field, the rate ("locked,connect" or one rate, "LOCAL"), "ANSI" for
// colour, the last call date, the minutes allowed for this call, the minutes left today; the
// last five characters are the logon time HH:MM.
#pragma once

#include <string>
#include <string_view>

#include "doorkit/caller_record.h"
#include "doorkit/dropfiles/read_context.h"

namespace quill {

inline constexpr int kGtUserLocation = 45;

/// The security level a GTUSER.BBS level character stands for.
std::int32_t GtUserLevel(unsigned char levelCharacter);

/// Configuration line 5 (port) or 6 (node) for GTUSER.BBS: 0 or less becomes 1.
std::int16_t GtUserConfigurationNumber(const std::string& line);

/// Fills the caller record from the file's bytes; sets dropFileKind kGtuserBbs. A line with fewer
/// than nine blanks is error 5.
DropReadResult ParseGtUser(std::string_view contents, CallerRecord& c, DropReadContext& context);

}  // namespace quill
