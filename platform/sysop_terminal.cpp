// Opening the sysop's terminal: only when the door has one of its own, with a locale in which
// code page 437 can be drawn.
#include "platform/sysop_terminal.h"

#include <langinfo.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/cp437.h"
#include "platform/environment.h"
#include "platform/terminal_curses.h"
#include "platform/text.h"

namespace quill {
namespace {

bool CodesetIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The sysop's locale when it is UTF-8; otherwise a UTF-8 locale of the C family, which every
// Debian system has (a terminal started with LANG unset still shows UTF-8). False when there
// is none: the mirror then uses stand-ins for what ASCII cannot show.
bool ChooseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  bool utf8 = CodesetIsUtf8();
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (utf8) break;
    utf8 = std::setlocale(LC_ALL, name) != nullptr && CodesetIsUtf8();
  }
  if (!utf8) std::setlocale(LC_ALL, "");
  // Numbers are written to files and screens the one way the game knows, whatever the locale.
  std::setlocale(LC_NUMERIC, "C");
  return utf8;
}

// The caller's link on standard input or output (DOOR_LINK "stdio", "fd:0", "fd:1", in any
// case): the door's screen must not go there.
bool CallerOnStandardStreams() {
  const std::string link = LowerCase(GetEnvironment("DOOR_LINK").value_or(""));
  if (link == "stdio") return true;
  if (link.size() < 4 || link.size() > 12 || link.compare(0, 3, "fd:") != 0) return false;
  if (link.find_first_not_of("0123456789", 3) != std::string::npos) return false;
  const long descriptor = std::stol(link.substr(3));
  return descriptor == STDIN_FILENO || descriptor == STDOUT_FILENO;
}

}  // namespace

std::unique_ptr<LocalTerminal> OpenSysopTerminal() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return nullptr;
  if (CallerOnStandardStreams()) return nullptr;
  return CursesTerminal::Open(ChooseUtf8Locale());
}

std::unique_ptr<LocalTerminal> OpenMirrorTerminal() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return nullptr;
  return CursesTerminal::Open(ChooseUtf8Locale());
}

void PrintAfterTerminal(const std::string& text) {
  if (text.empty() || !::isatty(STDOUT_FILENO)) return;
  // The text comes from the local screen, in code page 437: shown as the mirror showed it.
  const bool utf8 = CodesetIsUtf8();
  std::string lines;
  for (const char ch : text + "\n") {
    const auto code = static_cast<std::uint8_t>(ch);
    if (code < 0x80) {
      lines += ch;
    } else {
      lines += utf8 ? Utf8(Cp437ToUnicode(code)) : std::string("?");
    }
  }
  (void)!::write(STDOUT_FILENO, lines.data(), lines.size());
}

void PrintToStandardError(const std::string& text) {
  if (text.empty()) return;
  (void)!::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace quill
