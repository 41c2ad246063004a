// Opening and closing the caller's link: the serial-port interface of the door on Linux.
#pragma once

#include <string>

#include "platform/link_wrapping.h"

namespace quill {

struct Door;

/// Opens the caller's link for a remote session (DOOR_LINK, else COM<n>, else /dev/ttyS<n-1>)
/// with the telnet it needs, and sets door.link; the character set goes on later
/// (SpeakCallerCharset). A link that cannot be opened ends through the error trap with error 68.
/// With /FD the link stands in for the FOSSIL driver: open, it is the driver present.
void OpenPort(Door& door);

/// Releases the link (the line is not hung up).
void ClosePort(Door& door);

/// Closes and opens the link again after two seconds, as in the idle windows of the time check,
/// speaking the caller's character set as before. Only a serial device is re-opened; for stdio
/// and fd:N this does nothing and returns false.
bool ReopenPort(Door& door);

/// The link OpenPort opens: DOOR_LINK, else the drop file's own link, else COM<n>, else
/// /dev/ttyS<n-1>.
std::string CallerLinkName(const Door& door);

/// How much telnet the door speaks on the link: DOOR_TELNET=on offers character mode at start,
/// DOOR_TELNET=off speaks none; unset, a socket the drop file handed over (door.telnetSaid kTelnet)
/// is answered but never spoken to first, and anything else carries no telnet.
TelnetMode TelnetWanted(const Door& door);

/// Makes the link just opened speak the caller's character set, as door.callerTerminal decided
/// it: code page 437 or UTF-8 to the terminal, the caller's keys read in either. The one place the
/// link is wrapped for a character set, once for each link opened, after the terminal is learned.
/// Links the door does not own (tests' fakes) are left as they are.
void SpeakCallerCharset(Door& door);

/// Whether the caller's line is lean (the default: only what changed on the caller's screen is
/// sent, at the moments the caller must see it) rather than exact (DOOR_WIRE=exact: the door's
/// bytes as written). A caller without ANSI gets the bytes as written on either.
bool LeanWireWanted(const Door& door);

}  // namespace quill
