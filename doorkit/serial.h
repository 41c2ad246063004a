// Opening and closing the caller's link: the serial-port interface of the door on Linux.
#pragma once

namespace quill {

struct Door;

/// Opens the caller's link for a remote session (DOOR_LINK, else COM<n>, else /dev/ttyS<n-1>),
/// arms the carrier-loss notification and sets door.link. A link that cannot be opened ends
/// through the error trap with error 68.
void OpenPort(Door& door);

/// Releases the link (the line is not hung up).
void ClosePort(Door& door);

}  // namespace quill
