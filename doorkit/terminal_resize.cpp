#include "doorkit/terminal_resize.h"

#include <string>

#include "doorkit/door.h"
#include "doorkit/status_line.h"
#include "platform/signals.h"

namespace quill {

void TakeScreenSizeChange(Door& door) {
  // The flag only wakes the door; the link's size says whether anything changed.
  (void)TakeWindowSignal();
  if (door.caller.localMode || door.link == nullptr) return;
  const std::optional<LinkScreenSize> size = door.link->ScreenSize();
  if (!size) return;
  CallerTerminal& t = door.callerTerminal;
  if (size->columns == t.linkColumns && size->rows == t.linkRows) return;
  t.linkColumns = size->columns;
  t.linkRows = size->rows;
  if (size->columns == t.columns && size->rows == t.rows) return;
  t.columns = size->columns;
  t.rows = size->rows;
  t.sizeSource = size->fromTelnet ? FactSource::kTelnet : FactSource::kPseudoTerminal;
  RedrawCaller(door);
  if (t.columns < kNeededColumns || t.rows < kNeededRows) {
    const std::string notice = "Quillmoor needs " + std::to_string(kNeededColumns) + "x" +
                               std::to_string(kNeededRows) + "; yours is now " +
                               std::to_string(t.columns) + "x" + std::to_string(t.rows) + ".";
    const std::string line = notice.substr(0, static_cast<size_t>(t.columns));
    // The cursor comes back to where the door left it (a prompt waiting for its answer).
    SendToCaller(door, door.caller.ansiOn ? "\x1b[s\x1b[" + std::to_string(t.rows) +
                                                ";1H\x1b[0;1;37;41m" + line + "\x1b[0m\x1b[u"
                                          : "\r\n" + line + "\r\n");
  }
  StatusLine(door);
}

}  // namespace quill
