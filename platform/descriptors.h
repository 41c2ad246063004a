// Questions about descriptors a board hands the door (DOOR32.SYS names the caller's socket or
// serial line by its descriptor number), or a program's own terminal.
#pragma once

namespace quill {

/// True when `fd` is an open descriptor of a socket.
bool IsOpenSocket(int fd);

/// True when `fd` is an open descriptor of any kind.
bool IsOpenDescriptor(int fd);

/// True when the other end of `fd` is gone for good (a terminal hung up, a closed descriptor):
/// poll() reports it at once and for ever, so a loop waiting on it would spin.
bool DescriptorHungUp(int fd);

}  // namespace quill
