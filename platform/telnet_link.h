// A caller on a telnet socket: decodes the telnet protocol (with libtelnet) between the door
// and the raw link, so the door sees only the caller's typed bytes and sends 255 safely.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/link.h"

struct telnet_t;
union telnet_event_t;

namespace quill {

class TelnetLink final : public Link {
 public:
  /// Wraps `inner` (the socket as the board handed it over). With `offerCharacterMode` the door
  /// says WILL ECHO and WILL SUPPRESS-GO-AHEAD at once, which puts the caller's terminal into
  /// character-at-a-time mode without echo, and DO NAWS, asking for the window size; no answer
  /// is waited for. Without it the door only answers (a client's WILL NAWS gets DO NAWS).
  TelnetLink(std::unique_ptr<Link> inner, bool offerCharacterMode);
  ~TelnetLink() override;
  TelnetLink(const TelnetLink&) = delete;
  TelnetLink& operator=(const TelnetLink&) = delete;

  /// Sends data bytes, 255 escaped as IAC IAC.
  bool SendText(std::string_view bytes) override;
  /// True when a decoded data byte waits; reads and decodes what the socket holds first.
  bool CharactersWaiting() override;
  /// Next decoded data byte, or -1 when none waits. CR LF and CR NUL arrive as a lone CR.
  int ReadCharacter() override;
  /// Drops the decoded bytes; the protocol bytes still waiting are decoded (and answered) so the
  /// decoder never loses its place inside a command.
  void DiscardInput() override;
  bool CarrierMissing() override;
  /// Releases the inner link's own state; the socket is neither shut down nor closed here.
  void ClosePort() override;
  int Descriptor() const override;
  /// The size the client reported (NAWS), else what the inner link knows. Its first report is
  /// handed out once before the latest: the door takes the first as the size the call started
  /// with, so a change the client reported before the door first asked is still seen as one.
  std::optional<LinkScreenSize> ScreenSize() override;

 private:
  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void AddData(const char* bytes, std::size_t size);
  /// Feeds every byte the inner link holds to the decoder (never blocks).
  void Pump();
  /// Hands the replies and escaped data the decoder produced to the inner link.
  bool Flush();

  std::unique_ptr<Link> inner_;
  telnet_t* telnet_ = nullptr;
  std::deque<unsigned char> decoded_;
  std::string outgoing_;
  std::optional<LinkScreenSize> firstReportedSize_;
  bool firstReportHandedOut_ = false;
  std::optional<LinkScreenSize> reportedSize_;
  bool afterCr_ = false;  ///< the last data byte was CR: a following LF or NUL belongs to it
};

}  // namespace quill
