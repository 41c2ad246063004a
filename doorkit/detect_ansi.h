// Asking the caller's terminal whether it understands ANSI: the cursor-position request, whose
// answer begins with ESC "[".
#pragma once

namespace quill {

struct Door;

/// Sets ansiOn to -1 when the terminal answers the probe (at most two tries of two seconds,
/// each ending as soon as the answer is in); otherwise leaves the drop file's setting. A local
/// session always has ANSI.
void DetectAnsi(Door& door);

}  // namespace quill
