// The caller's link: the operations the door needs of a serial-port driver, whatever carries
// the caller (a serial line, standard input and output, an inherited socket or terminal).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quill {

/// The caller's screen size as the link knows it: a pseudo-terminal's window size, or what a
/// telnet client reported (NAWS).
struct LinkScreenSize {
  int columns = 0;
  int rows = 0;
  bool fromTelnet = false;
};

class Link {
 public:
  virtual ~Link() = default;
  /// Sends the bytes in order, waiting while flow control holds the line. Returns false when
  /// the carrier was lost (the rest is left unsent).
  virtual bool SendText(std::string_view bytes) = 0;
  /// True when at least one received byte waits. False also when the carrier is gone.
  virtual bool CharactersWaiting() = 0;
  /// Next received byte (0-255), or -1 at once when none waits.
  virtual int ReadCharacter() = 0;
  /// Empties what was received and not yet read.
  virtual void DiscardInput() = 0;
  /// True when the caller is gone (carrier detect off, end of input, hang-up, failed write).
  virtual bool CarrierMissing() = 0;
  /// Releases the link (the line itself is not hung up). With the caller still there, his side
  /// first gets up to about two seconds to take what was sent.
  virtual void ClosePort() = 0;
  /// A descriptor that becomes readable when a byte arrives, for poll(); -1 when none.
  virtual int Descriptor() const = 0;
  /// A send that moves no byte for longer than this counts as carrier loss (0: wait forever).
  /// Links that cannot stall ignore it.
  virtual void SetWriteStallLimit(std::int64_t /*millis*/) {}
  /// The caller's screen size when the link knows it (both sides above 0); nothing otherwise.
  virtual std::optional<LinkScreenSize> ScreenSize() { return std::nullopt; }
};

}  // namespace quill
