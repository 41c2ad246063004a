// Questions about descriptors a board hands the door (DOOR32.SYS names the caller's socket or
// serial line by its descriptor number).
#pragma once

namespace quill {

/// True when `fd` is an open descriptor of a socket.
bool IsOpenSocket(int fd);

/// True when `fd` is an open descriptor of any kind.
bool IsOpenDescriptor(int fd);

}  // namespace quill
