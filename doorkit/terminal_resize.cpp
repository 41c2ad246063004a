#include "doorkit/terminal_resize.h"

#include <string>

#include "doorkit/door.h"
#include "platform/signals.h"

namespace quill {

void TakeScreenSizeChange(Door& door) {
  // The flag only wakes the door; the link's size says whether anything changed.
  (void)TakeWindowSignal();
  if (door.caller.localMode || door.link == nullptr) return;
  const std::optional<LinkScreenSize> size = door.link->ScreenSize();
  if (!size) return;
  CallerTerminal& t = door.callerTerminal;
  // The wire and the status line hear of the change from the terminal itself.
  if (!t.LinkSizeReported(size->columns, size->rows,
                          size->fromTelnet ? FactSource::kTelnet : FactSource::kPseudoTerminal))
    return;
  RedrawCaller(door);
  if (t.Columns() < kNeededColumns || t.Rows() < kNeededRows) {
    const std::string notice = "Quillmoor needs " + std::to_string(kNeededColumns) + "x" +
                               std::to_string(kNeededRows) + "; yours is now " +
                               std::to_string(t.Columns()) + "x" + std::to_string(t.Rows()) + ".";
    const std::string line = notice.substr(0, static_cast<size_t>(t.Columns()));
    // Over the game's screen, which comes back whole when the window is large enough again; the
    // cursor comes back to where the door left it (a prompt waiting for its answer).
    OverlayCaller(door, t.Ansi() ? "\x1b[s\x1b[" + std::to_string(t.Rows()) + ";1H\x1b[0;1;37;41m" +
                                       line + "\x1b[0m\x1b[u"
                                 : "\r\n" + line + "\r\n");
  }
}

}  // namespace quill
