// The end of a call whose caller hung up: told on the local screen, the drop file handed back.
#pragma once

namespace quill {

struct Door;

/// Shows "Carrier lost ..." locally (when the local display is on) and ends the session without
/// a goodbye; the drop file is still written back. Never returns.
[[noreturn]] void CarrierLost(Door& door);

/// In a remote session, ends the call when the link has found the caller gone (the flag any link
/// call may raise, or the link's own carrier test); a hang-up or stop signal ends a local session
/// the same way. Returns when the call goes on.
void WatchCarrier(Door& door);

}  // namespace quill
