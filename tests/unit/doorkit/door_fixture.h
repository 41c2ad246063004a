// A door on a fake clock with a link that records what the caller is sent, for the screen
// output tests.
#pragma once

#include <string>

#include "doorkit/door.h"
#include "fakes/fake_clock.h"

namespace quill {

/// A caller's link that keeps every byte sent, never receives anything and reports the window
/// size a test sets.
class RecordingLink final : public Link {
 public:
  bool SendText(std::string_view bytes) override {
    sent.append(bytes);
    return true;
  }
  bool CharactersWaiting() override { return false; }
  int ReadCharacter() override { return -1; }
  void DiscardInput() override {}
  bool CarrierMissing() override { return false; }
  void ClosePort() override {}
  int Descriptor() const override { return -1; }
  std::optional<LinkScreenSize> ScreenSize() override { return screenSize; }

  std::string sent;
  std::optional<LinkScreenSize> screenSize;  ///< the window size the link reports
};

/// A remote ANSI colour session with the local display on.
struct DoorFixture {
  DoorFixture() : door(clock) {
    door.link = &link;
    door.callerTerminal.TakeAnsi(true, FactSource::kProbe);
    CallerRecord& c = door.caller;
    c.colorOn = true;
    c.localMode = false;
    c.localDisplay = true;
    c.crLf = "\r\n";
    c.cursorRow = 1;
    c.cursorCol = 1;
    door.console.SetWindow(1, 23);
  }

  FakeClock clock;
  Door door;
  RecordingLink link;
};

inline const std::string kEsc = "\x1b";

}  // namespace quill
