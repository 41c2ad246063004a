// The waits a door server's connection is held to: the opening's few seconds, an rlogin caller's
// size, the connector's heartbeat and silence, the browser's ping and silence, the call's minutes,
// a line that takes nothing and a door that lingers after its hang-up. Each is decided from the
// times the connection keeps and one reading of the project's monotonic clock, so that every
// wait can be tried on a fake clock.
#pragma once

#include <cstdint>

namespace quill {

using Millis = std::int64_t;

inline constexpr Millis kOpeningMillis = 5000;      ///< an opening not done by then is dropped
inline constexpr Millis kWindowWaitMillis = 1000;   ///< how long an rlogin caller's size is awaited
inline constexpr Millis kDoorHangUpMillis = 10000;  ///< a hung-up door that lingers is killed
inline constexpr Millis kWebPingMillis = 10000;     ///< a browser's line is pinged when this quiet
inline constexpr Millis kWebSilenceMillis = 30000;  ///< a browser answering nothing this long is gone
inline constexpr Millis kOutOfDescriptorsPause = 1000;  ///< the listeners rest after EMFILE
inline constexpr Millis kTurnedAwayLogMillis = 10000;   ///< turned-away openings are logged this often

/// What a playing caller's quiet line calls for now.
enum class Keepalive {
  kNothing,
  kSend,    ///< a heartbeat (the connector) or a ping (the browser) goes out
  kSilent,  ///< the other side has answered nothing for too long: the call is hung up
};

/// One connection's times, in milliseconds of the monotonic clock.
class CallTimer {
 public:
  explicit CallTimer(Millis now)
      : openedAt_(now), lastHeard_(now), lastSent_(now), outMovedAt_(now) {}

  /// The caller sent something.
  void Heard(Millis now) { lastHeard_ = now; }
  /// A heartbeat or the door's screen went to the connector.
  void Sent(Millis now) { lastSent_ = now; }
  /// The browser's line was pinged.
  void Pinged(Millis now) { lastPinged_ = now; }
  /// The caller's line took output, or has none waiting.
  void OutputMoved(Millis now) { outMovedAt_ = now; }
  /// The rlogin caller was accepted: his size is awaited from now.
  void AwaitingSize(Millis now) { openedAt_ = now; }
  /// The door started for a call of `minutes` minutes.
  void Playing(Millis now, int minutes) {
    playingSince_ = now;
    minutes_ = minutes;
  }
  /// The door was hung up.
  void HungUp(Millis now) { hangUpAt_ = now; }

  /// The opening has taken longer than it may.
  bool OpeningOverdue(Millis now) const { return now - openedAt_ > kOpeningMillis; }
  /// An rlogin caller's size is awaited no longer.
  bool SizeWaitOver(Millis now) const { return now - openedAt_ >= kWindowWaitMillis; }
  /// The connector's heartbeat: sent when the server has said nothing for a while, and the call
  /// hung up when the connector has said nothing for longer.
  Keepalive Connector(Millis now) const;
  /// The browser answers pings by itself: one whose network vanished answers nothing.
  Keepalive Browser(Millis now) const;
  /// The call's minutes and two more have gone by since the door started.
  bool MinutesOut(Millis now) const {
    return now - playingSince_ > static_cast<Millis>(minutes_ + 2) * 60000;
  }
  /// Output has waited for the caller's line longer than `stalledSeconds`.
  bool OutputStalled(Millis now, int stalledSeconds) const {
    return now - outMovedAt_ > static_cast<Millis>(stalledSeconds) * 1000;
  }
  /// A hung-up door has lingered long enough to be killed.
  bool DoorOverdue(Millis now) const { return now - hangUpAt_ > kDoorHangUpMillis; }
  /// Minutes since the door started, a minute begun counted whole (as the door counts the
  /// minutes it leaves the caller: the whole minutes left, rounded down).
  Millis MinutesPlayed(Millis now) const { return (now - playingSince_ + 59999) / 60000; }

 private:
  Millis openedAt_;
  Millis lastHeard_;
  Millis lastSent_;
  Millis lastPinged_ = 0;
  Millis outMovedAt_;
  Millis playingSince_ = 0;
  Millis hangUpAt_ = 0;
  int minutes_ = 0;
};

/// The listeners' rest after the process ran out of descriptors, and how often the openings
/// turned away are told in the log.
class AcceptPace {
 public:
  /// An accept found no descriptor left.
  void OutOfDescriptors(Millis now) { restUntil_ = now + kOutOfDescriptorsPause; }
  /// The listeners may be watched again.
  bool Listening(Millis now) const { return now >= restUntil_; }
  /// A note of turned-away openings is due (and taken when the answer is true).
  bool TakeLogTurn(Millis now);

 private:
  Millis restUntil_ = 0;
  Millis loggedAt_ = 0;
};

}  // namespace quill
