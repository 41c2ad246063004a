// Puts the protocol layers a caller's link may need around the raw link that OpenPort opened.
#pragma once

#include <memory>

#include "platform/link.h"

namespace quill {

/// How much telnet the door speaks on the caller's link.
enum class TelnetMode {
  kOff,     ///< none: bytes pass unchanged both ways
  kAnswer,  ///< decodes and escapes, answers the caller's requests, starts no negotiation
  kOffer,   ///< as kAnswer, and offers WILL ECHO and WILL SUPPRESS-GO-AHEAD at once
};

/// Wraps `link` in a telnet decoder unless `telnet` is kOff (innermost, next to the socket) and
/// in the caller's character set (outermost: UTF-8 when `utf8` is set, else code page 437).
std::unique_ptr<Link> WrapCallerLink(std::unique_ptr<Link> link, TelnetMode telnet, bool utf8);

}  // namespace quill
