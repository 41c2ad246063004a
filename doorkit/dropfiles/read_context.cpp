// The no-port rule shared by the text readers (see read_context.h).
#include "doorkit/dropfiles/read_context.h"

namespace quill {

void ApplyNoPortRule(CallerRecord& c, const DropReadContext& context) {
  c.comPort = 0;
  if (!context.doorLink.empty() || !context.dropFileLink.empty()) return;
  c.localMode = true;
  c.baudText = "LOCAL";
}

}  // namespace quill
