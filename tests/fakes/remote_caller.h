// The caller record and terminal of an ANSI colour caller on a 2400 bit/s line, as start-up would
// leave them, for tests that drive the door without reading a drop file.
#pragma once

#include <cstdint>

#include "doorkit/door.h"

namespace quill {

/// A remote caller with 60 minutes, an ANSI terminal, the local display on and the door started at
/// `startMinute` (minutes after midnight); start-up's constant texts set, cursor at the top left.
inline void SetRemoteAnsiCaller(Door& door, int startMinute) {
  door.callerTerminal.TakeAnsi(true, FactSource::kProbe);
  CallerRecord& c = door.caller;
  c.bbsName = "Test Board";
  c.baudText = "2400";
  c.localMode = false;
  c.localDisplay = true;
  c.colorOn = true;
  c.timeAllowed = 60;
  c.timeLeft = 60;
  c.keyboardTimeout = 240;
  c.crLf = "\r\n";
  c.escChar = "\x1b";
  c.spaceChar = " ";
  c.backspaceChar = "\b";
  c.doorStartMinute = static_cast<std::int16_t>(startMinute);
  c.logonMinute = c.doorStartMinute;
  c.cursorRow = 1;
  c.cursorCol = 1;
}

}  // namespace quill
