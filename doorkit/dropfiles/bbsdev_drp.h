// BBSDEV.DRP, version 1.x, the drop file of today's boards that tell a door the
// caller's terminal (ENiGMA½, binkterm-php). Read only. UTF-8 text without a byte-order mark
// (one is passed over), lines ended by CR LF or LF (a bare CR is refused), 19 lines; a later
// minor version may append lines, which are ignored; another major version is refused.
//    1 format version "1.0"
//    2 communications type: local, stdio, socket (serial, winserial, uart and fossil are
//      refused: this door has no serial driver behind such a name)
//    3 its parameter: the socket's descriptor for "socket", else empty
//    4 the user's alias (the caller's name; turned into code page 437)
//    5 a unique user key (not kept)
//    6 screen width, 7 screen height (1-65535)
//    8 ANSI Y/N   9 RIP Y/N   10 CTerm version (may be empty)
//   11 time of forced log-off, YYYY-MM-DDTHH:MM:SSZ in UTC; empty: none (a day at most is
//      given); a time already past is an error
//   12 the character set the board wants the door to send, an IANA name (IBM437, CP437,
//      UTF-8 and their aliases, any case; an unknown name is code page 437, empty says nothing)
//   13 language   14 BBS software   15 board name   16 sysop's alias
//   17 access level: a number, or "sysop" (255) or "cosysop" (250)
//   18 node number   19 show local display Y/N
// A socket is taken as the board's relay of plain bytes: no telnet unless DOOR_TELNET=on.
#pragma once

#include <string_view>

#include "doorkit/caller_record.h"
#include "doorkit/dropfiles/read_context.h"

namespace quill {

inline constexpr int kBbsDevLocation = 15;

/// Fills the caller record from the file's bytes; sets dropFileKind kBbsDevDrp and the context's
/// terminal facts (size, character set, ANSI).
DropReadResult ParseBbsDev(std::string_view contents, CallerRecord& c, DropReadContext& context);

/// Checks the file and takes only its terminal facts into the context: the size, the character
/// set and the ANSI flag (the caller's colour, c.colorOn, follows it). For a board that names
/// another drop file as the caller's record and announces BBSDEV.DRP beside it.
DropReadResult ParseBbsDevTerminal(std::string_view contents, CallerRecord& c,
                                   DropReadContext& context);

}  // namespace quill
