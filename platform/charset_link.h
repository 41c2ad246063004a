// The caller's character set on his link: the door keeps working in code page 437. To a
// terminal that speaks UTF-8 every byte above 127 goes as its Unicode character; what he types
// is read in either character set, because a board may convert the door's output for him and
// pass his keys through unchanged: a typed UTF-8 letter becomes its code page 437 byte, and a
// byte that starts no UTF-8 character is a code page 437 one.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/link.h"

namespace quill {

class CharsetLink final : public Link {
 public:
  /// `utf8`: the caller's terminal shows UTF-8; otherwise code page 437.
  CharsetLink(std::unique_ptr<Link> inner, bool utf8);

  /// Sends code page 437 text, as UTF-8 to a UTF-8 terminal: bytes below 128 go unchanged, so
  /// ANSI sequences (pure ASCII) pass intact, and a clear screen (ESC [2J) not followed at once
  /// by ESC [H gets one (a picture made for ANSI.SYS counts on the cursor going home with the
  /// clear, while the terminals that speak UTF-8, xterm and its kin, leave the cursor where it
  /// was). To a code page 437 terminal the bytes go as they are.
  bool SendText(std::string_view bytes) override;
  /// True when a whole typed character waits.
  bool CharactersWaiting() override;
  /// Next typed character as a code page 437 byte, or -1 when none waits. For a UTF-8 terminal
  /// a valid UTF-8 character is one key (kNoGlyph when the code page lacks it); for a code page
  /// 437 terminal it is one key only when it is a letter code page 437 has (é, ñ, ß ...), since
  /// its bytes are code page 437 characters too (E1 82 82 is "ßéé"). Either way a byte 128-255
  /// that starts no valid UTF-8 character is the code page 437 character it is. A character
  /// begun and not finished waits for the byte after it.
  int ReadCharacter() override;
  void DiscardInput() override;
  bool CarrierMissing() override;
  void ClosePort() override;
  int Descriptor() const override;
  std::optional<LinkScreenSize> ScreenSize() override;

 private:
  /// Decodes every byte the inner link holds (never blocks).
  void Pump();
  void Decode(std::uint8_t byte);
  /// The bytes of the character begun, each as the code page 437 character it is.
  void TakePendingAsCp437();

  /// Follows the escape sequences being sent (they may be split over calls); true when `byte`
  /// ends a clear screen.
  bool WatchOutput(char byte);

  std::unique_ptr<Link> inner_;
  bool utf8_;
  std::deque<std::uint8_t> decoded_;
  enum class Escape { kNone, kEsc, kCsi } escape_ = Escape::kNone;
  std::string csiParameters_;
  // The UTF-8 character being read: its bytes so far and how many it has in all.
  std::string pending_;
  std::size_t length_ = 0;
};

}  // namespace quill
