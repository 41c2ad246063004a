#include "doorkit/caller_terminal.h"

namespace quill {
namespace {

std::string SizeText(const CallerTerminal& terminal) {
  return std::to_string(terminal.columns) + "x" + std::to_string(terminal.rows);
}

char SourceLetter(FactSource source) {
  switch (source) {
    case FactSource::kSysop:
      return 's';
    case FactSource::kDropFile:
      return 'b';
    case FactSource::kPseudoTerminal:
      return 't';
    case FactSource::kTelnet:
      return 'n';
    case FactSource::kProbe:
      return 'p';
    case FactSource::kDefault:
      break;
  }
  return 'd';
}

}  // namespace

std::string CharacterSetName(CharacterSet charset) {
  return charset == CharacterSet::kUtf8 ? "utf8" : "cp437";
}

std::string FactSourceName(FactSource source) {
  switch (source) {
    case FactSource::kSysop:
      return "sysop";
    case FactSource::kDropFile:
      return "drop file";
    case FactSource::kPseudoTerminal:
      return "pty";
    case FactSource::kTelnet:
      return "telnet";
    case FactSource::kProbe:
      return "probe";
    case FactSource::kDefault:
      break;
  }
  return "default";
}

std::string DescribeCallerTerminal(const CallerTerminal& terminal) {
  return CharacterSetName(terminal.charset) + " (" + FactSourceName(terminal.charsetSource) + ") " +
         SizeText(terminal) + " (" + FactSourceName(terminal.sizeSource) + ")";
}

std::string ShortCallerTerminal(const CallerTerminal& terminal) {
  const std::string charset = terminal.charset == CharacterSet::kUtf8 ? "UTF8" : "437";
  // Sizes of five digits (BBSDEV.DRP allows 65535) would crowd the status line: 999 says "more
  // than the game needs" as well.
  const auto shown = [](int value) { return std::to_string(value > 999 ? 999 : value); };
  return charset + SourceLetter(terminal.charsetSource) + " " + shown(terminal.columns) + "x" +
         shown(terminal.rows) + SourceLetter(terminal.sizeSource);
}

}  // namespace quill
