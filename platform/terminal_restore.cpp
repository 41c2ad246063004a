#include "platform/terminal_restore.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace quill {
namespace {

// Signal handlers may only touch plain data and call async-signal-safe functions (write,
// tcsetattr, raise), so everything they need is prepared here beforehand.
termios savedSettings{};
bool haveSettings = false;
char resetBuffer[256];
std::size_t resetLength = 0;
volatile sig_atomic_t armed = 0;

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

void RestoreAndRaise(int signalNumber) {
  if (armed != 0) {
    armed = 0;
    (void)!::write(STDOUT_FILENO, resetBuffer, resetLength);
    if (haveSettings) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  }
  // SA_RESETHAND has put back the default action: the process dies of the signal as before.
  ::raise(signalNumber);
}

}  // namespace

void SaveTerminalSettings() {
  haveSettings = ::tcgetattr(STDIN_FILENO, &savedSettings) == 0;
}

void ArmTerminalRestore(const std::string& resetBytes) {
  resetLength = std::min(resetBytes.size(), sizeof resetBuffer);
  std::memcpy(resetBuffer, resetBytes.data(), resetLength);
  struct sigaction action {};
  action.sa_handler = RestoreAndRaise;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int signalNumber : kFatalSignals) ::sigaction(signalNumber, &action, nullptr);
  armed = 1;
}

void DisarmTerminalRestore() {
  armed = 0;
}

}  // namespace quill
