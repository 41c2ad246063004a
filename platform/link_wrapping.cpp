#include "platform/link_wrapping.h"

#include <utility>

#include "platform/charset_link.h"
#include "platform/telnet_link.h"

namespace quill {

std::unique_ptr<Link> WrapCallerLink(std::unique_ptr<Link> link, TelnetMode telnet, bool utf8) {
  // Telnet sits next to the socket: the character-set layer must see the caller's data bytes, never
  // protocol commands, and its output (which never holds byte 255) is escaped below it.
  if (telnet != TelnetMode::kOff)
    link = std::make_unique<TelnetLink>(std::move(link), telnet == TelnetMode::kOffer);
  return std::make_unique<CharsetLink>(std::move(link), utf8);
}

}  // namespace quill
