// A caller on a real serial line (a modem on /dev/ttyS0, /dev/ttyUSB0, ...): raw mode at the
// speed the board left, RTS/CTS and XON/XOFF flow control, DTR and RTS raised, and the carrier
// read from the modem's DCD line. A device without modem lines counts only its hang-up.
#pragma once

#include <memory>
#include <string>

#include "platform/link.h"

namespace quill {

/// Opens the device; null (with `errnoValue`) when it cannot be opened or is not a terminal.
std::unique_ptr<Link> OpenSerialLink(const std::string& device, int& errnoValue);

}  // namespace quill
