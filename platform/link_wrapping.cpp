#include "platform/link_wrapping.h"

#include <utility>

#include "platform/charset_link.h"
#include "platform/telnet_link.h"

namespace quill {

std::unique_ptr<Link> WrapTelnet(std::unique_ptr<Link> link, TelnetMode telnet) {
  if (telnet == TelnetMode::kOff) return link;
  return std::make_unique<TelnetLink>(std::move(link), telnet == TelnetMode::kOffer);
}

std::unique_ptr<Link> WrapCharset(std::unique_ptr<Link> link, bool utf8) {
  return std::make_unique<CharsetLink>(std::move(link), utf8);
}

std::unique_ptr<Link> WrapCallerLink(std::unique_ptr<Link> link, TelnetMode telnet, bool utf8) {
  // Telnet sits next to the socket: the character-set layer must see the caller's data bytes, never
  // protocol commands, and its output (which never holds byte 255) is escaped below it.
  return WrapCharset(WrapTelnet(std::move(link), telnet), utf8);
}

}  // namespace quill
