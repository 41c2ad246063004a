// Puts the protocol layers a caller's link may need around the raw link that OpenPort opened.
#pragma once

#include <memory>

#include "platform/link.h"

namespace quill {

/// Wraps `link` in a telnet decoder when `telnet` is set (innermost, next to the socket) and in
/// a UTF-8 translator when `utf8` is set; returns `link` itself when neither is.
std::unique_ptr<Link> WrapCallerLink(std::unique_ptr<Link> link, bool telnet, bool utf8);

}  // namespace quill
