/*
 * Ends a call whose caller is gone: WatchCarrier decides, from the carrierLost flag or the link's
 * carrier test remotely and from a hang-up or stop signal locally, and CarrierLost records why,
 * tells the sysop and ends the session.
 */
#include "doorkit/carrier.h"

#include "doorkit/color_codes.h"
#include "doorkit/door.h"
#include "doorkit/end_session.h"
#include "platform/signals.h"

namespace quill {

void CarrierLost(Door& door) {
  CallerRecord& c = door.caller;
  door.carrierLost = true;
  door.endReason = LineSignalRaised() ? "hang-up: the door was sent a hang-up or stop signal"
                                      : "hang-up: the caller's line was lost";
  if (c.localDisplay) {
    ClearScreen(door, Black);
    door.console.SetAttribute(static_cast<std::uint8_t>(MakeAttribute(LightRed, Black)));
    door.console.MoveCursor(10, 20);
    door.console.Write("Carrier lost ...");
    door.console.SetAttribute(static_cast<std::uint8_t>(MakeAttribute(LightCyan, Black)));
    WriteLocal(door, " Loading " + c.bbsName + "\r\n");
  }
  EndSession(door, Goodbye::Skip);
}

void WatchCarrier(Door& door) {
  if (!door.caller.localMode) {
    // The flag is tested first: a failed send sets it, so the link's own test runs only when no
    // write has failed yet.
    if (door.carrierLost || (door.link != nullptr && door.link->CarrierMissing())) {
      CarrierLost(door);
    }
  } else if (LineSignalRaised()) {
    // A local session has no carrier, but a hang-up or stop request still ends it cleanly.
    CarrierLost(door);
  }
}

}  // namespace quill
