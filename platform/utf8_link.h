// A caller whose terminal speaks UTF-8: the door keeps working in code page 437, and this link
// translates on the way out (every byte above 127 as its Unicode character) and on the way in
// (a typed character becomes its code page 437 byte, or kNoGlyph when the code page lacks it).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/link.h"
#include "platform/utf8_decoder.h"

namespace quill {

class Utf8Link final : public Link {
 public:
  explicit Utf8Link(std::unique_ptr<Link> inner);

  /// Sends code page 437 text as UTF-8. Bytes below 128 go unchanged, so ANSI sequences (pure
  /// ASCII) pass intact. A clear screen (ESC [2J) not followed at once by ESC [H gets one (a
  /// picture made for ANSI.SYS counts on the cursor going home with the clear, while the
  /// terminals that speak UTF-8, xterm and its kin, leave the cursor where it was).
  bool SendText(std::string_view bytes) override;
  /// True when a whole typed character with a code page 437 byte waits.
  bool CharactersWaiting() override;
  /// Next typed character as a code page 437 byte (kNoGlyph for one the code page lacks), or -1
  /// when none waits.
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

  /// Follows the escape sequences being sent (they may be split over calls); true when `byte`
  /// ends a clear screen.
  bool WatchOutput(char byte);

  std::unique_ptr<Link> inner_;
  std::deque<std::uint8_t> decoded_;
  enum class Escape { kNone, kEsc, kCsi } escape_ = Escape::kNone;
  std::string csiParameters_;
  Utf8Decoder decoder_;  ///< the typed character being read
};

}  // namespace quill
