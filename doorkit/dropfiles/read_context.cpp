// The rules shared by the text readers (see read_context.h).
#include "doorkit/dropfiles/read_context.h"

#include "doorkit/dropfiles/text_lines.h"

namespace quill {

void ApplyNoPortRule(CallerRecord& c, const DropReadContext& context) {
  // The port is cleared in every case; local mode and the "LOCAL" rate follow only when neither
  // the sysop's DOOR_LINK nor the drop file named a link.
  c.comPort = 0;
  if (!context.doorLink.empty() || !context.dropFileLink.empty()) return;
  c.localMode = true;
  c.baudText = "LOCAL";
}

void TakeBoardTerminal(const DropReadContext& context, CallerTerminal& terminal) {
  // The size is passed on even when it is 0 × 0; the character set and ANSI are passed on only
  // when the reader set them.
  terminal.SizeChanged(context.boardColumns, context.boardRows, FactSource::kDropFile);
  if (context.boardCharset) terminal.TakeCharset(*context.boardCharset, FactSource::kDropFile);
  if (context.boardAnsi) terminal.TakeAnsi(*context.boardAnsi, FactSource::kDropFile);
}

void ApplyNoCallHistoryRule(CallerRecord& c, const DropReadContext& context) {
  c.logonTime = ClockHhMm(context.now);
  // Derived from the HH:MM just set: "14:05" gives 845.
  c.logonMinute = MinuteOfTimeText(c.logonTime);
  c.lastCallDate = DateMmDdYy(context.now);
  c.timesOn = 1;
}

}  // namespace quill
