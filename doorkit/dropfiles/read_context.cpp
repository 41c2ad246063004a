// The rules shared by the text readers (see read_context.h).
#include "doorkit/dropfiles/read_context.h"

#include "doorkit/dropfiles/text_lines.h"

namespace quill {

void ApplyNoPortRule(CallerRecord& c, const DropReadContext& context) {
  c.comPort = 0;
  if (!context.doorLink.empty() || !context.dropFileLink.empty()) return;
  c.localMode = true;
  c.baudText = "LOCAL";
}

void ApplyNoCallHistoryRule(CallerRecord& c, const DropReadContext& context) {
  c.logonTime = ClockHhMm(context.now);
  c.logonMinute = MinuteOfTimeText(c.logonTime);
  c.lastCallDate = DateMmDdYy(context.now);
  c.timesOn = 1;
}

}  // namespace quill
