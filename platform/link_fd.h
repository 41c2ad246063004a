// A caller's link on file descriptors: standard input and output ("stdio"), an inherited socket
// or terminal ("fd:N"), and the base of the serial-device link. Terminals are put in raw mode
// (restored on close); reads never block; writes wait while the line is held and stop when the
// caller is gone.
#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/link.h"

namespace quill {

class FdLink : public Link {
 public:
  /// Reads from `inputFd`, writes to `outputFd`; `ownsDescriptors` closes them on ClosePort.
  FdLink(int inputFd, int outputFd, bool ownsDescriptors);
  ~FdLink() override;
  FdLink(const FdLink&) = delete;
  FdLink& operator=(const FdLink&) = delete;

  bool SendText(std::string_view bytes) override;
  bool CharactersWaiting() override;
  int ReadCharacter() override;
  void DiscardInput() override;
  bool CarrierMissing() override;
  void ClosePort() override;
  int Descriptor() const override { return input_; }
  void SetWriteStallLimit(std::int64_t millis) override { stallLimitMillis_ = millis; }
  /// The window size of a terminal descriptor (boards set their pseudo-terminal to the
  /// caller's size); nothing for a socket, or a terminal whose size was never set.
  std::optional<LinkScreenSize> ScreenSize() override;

  /// Puts a terminal descriptor in raw mode (8 bits, no echo, no line editing, no signals from
  /// keys, output unchanged); `serialLine` adds RTS/CTS and XON/XOFF flow control and keeps
  /// the modem from hanging up when the descriptor is closed. The speed is left as it is. The
  /// old settings come back on ClosePort. Not a terminal: nothing to do.
  void MakeRaw(bool serialLine);

 protected:
  /// A line that reports its carrier gone by other means (the modem's DCD line).
  virtual bool LineDropped() { return false; }

 private:
  bool Lost();
  void Fill();
  /// With the caller still there, waits until his side has taken what was sent (a board may
  /// stop reading the moment its door ends): at most about two seconds, and no longer once
  /// nothing more is taken.
  void AwaitCallerTook();

  int input_;
  int output_;
  bool owns_;
  bool open_ = true;
  bool lost_ = false;
  bool restoreTerminal_ = false;
  termios savedTerminal_{};
  std::string received_;
  size_t readPosition_ = 0;
  std::int64_t stallLimitMillis_ = 0;
  bool sentAny_ = false;
};

/// The caller on standard input and output.
std::unique_ptr<Link> OpenStdioLink();

/// The caller on an inherited descriptor; null (with `errnoValue`) when it is not open.
std::unique_ptr<Link> OpenDescriptorLink(int descriptor, int& errnoValue);

/// With the caller on standard output, standard error must not reach the caller's screen: when
/// it is a terminal or the same file as standard output it is sent to /dev/null.
void KeepStandardErrorOffTheLine();

}  // namespace quill
