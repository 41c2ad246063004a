#include "platform/sysop_terminal.h"

namespace quill {

std::unique_ptr<LocalTerminal> OpenSysopTerminal() { return nullptr; }

}  // namespace quill

#include <unistd.h>

namespace quill {

void PrintAfterTerminal(const std::string& text) {
  if (text.empty() || !::isatty(STDOUT_FILENO)) return;
  const std::string line = text + "\n";
  (void)!::write(STDOUT_FILENO, line.data(), line.size());
}

}  // namespace quill
