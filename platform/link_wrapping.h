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

/// Wraps `link` in a telnet decoder unless `telnet` is kOff; it goes next to the socket, as the
/// port is opened.
std::unique_ptr<Link> WrapTelnet(std::unique_ptr<Link> link, TelnetMode telnet);
/// Wraps `link` in the caller's character set (UTF-8 when `utf8` is set, else code page 437);
/// it goes outermost, once the caller's terminal is learned.
std::unique_ptr<Link> WrapCharset(std::unique_ptr<Link> link, bool utf8);
/// Both layers in their order: telnet next to the socket, the character set outside it.
std::unique_ptr<Link> WrapCallerLink(std::unique_ptr<Link> link, TelnetMode telnet, bool utf8);

}  // namespace quill
