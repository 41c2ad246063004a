// A connection's waits (see call_timer.h).
#include "server/call_timer.h"

#include "server/connector_protocol.h"

namespace quill {

Keepalive CallTimer::Connector(Millis now) const {
  // Silence is tested first, so a connector that has been quiet too long is hung up rather than
  // sent one more heartbeat.
  if (now - lastHeard_ > kSilenceMillis) return Keepalive::kSilent;
  if (now - lastSent_ > kHeartbeatMillis) return Keepalive::kSend;
  return Keepalive::kNothing;
}

Keepalive CallTimer::Browser(Millis now) const {
  if (now - lastHeard_ > kWebSilenceMillis) return Keepalive::kSilent;
  // Both conditions must hold, so a quiet line is pinged at most once per kWebPingMillis while it
  // stays quiet.
  if (now - lastHeard_ > kWebPingMillis && now - lastPinged_ > kWebPingMillis)
    return Keepalive::kSend;
  return Keepalive::kNothing;
}

bool AcceptPace::TakeLogTurn(Millis now) {
  if (now - loggedAt_ < kTurnedAwayLogMillis) return false;
  loggedAt_ = now;
  return true;
}

}  // namespace quill
