/*
 * Keeps what the door knows of the caller's terminal, each fact paired with where it came from,
 * and renders those facts as text for the sysop and for the status line. Size listeners run only
 * when the size actually differs. LinkSizeReported compares against the size passed to
 * NoteLinkSize, so with none noted the first report differs from the initial 0 x 0 and counts as a
 * change.
 */
#include "doorkit/caller_terminal.h"

#include <utility>

namespace quill {
namespace {

std::string SizeText(const CallerTerminal& terminal) {
  return std::to_string(terminal.Columns()) + "x" + std::to_string(terminal.Rows());
}

// The letters follow the status-line legend; kDefault and any value outside the switch fall
// through to 'd'.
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
    case FactSource::kLocal:
      return 'l';
    case FactSource::kDefault:
      break;
  }
  return 'd';
}

}  // namespace

void CallerTerminal::TakeCharset(CharacterSet charset, FactSource source) {
  charset_ = charset;
  inputCharset_ = charset;
  charsetSource_ = source;
}

void CallerTerminal::TakeAnsi(bool ansi, FactSource source) {
  ansi_ = ansi;
  ansiSource_ = source;
}

void CallerTerminal::SizeChanged(int columns, int rows, FactSource source) {
  // A side below 1 leaves the size, its source and the listeners untouched.
  if (columns < 1 || rows < 1) return;
  const bool changed = columns != columns_ || rows != rows_;
  columns_ = columns;
  rows_ = rows;
  sizeSource_ = source;
  // The source is recorded even when the size repeats, but listeners hear only a real change.
  if (!changed) return;
  for (const SizeListener& listener : sizeListeners_) listener(*this);
}

void CallerTerminal::ListenForSizeChanges(SizeListener listener) {
  sizeListeners_.push_back(std::move(listener));
}

void CallerTerminal::NoteLinkSize(int columns, int rows) {
  linkColumns_ = columns;
  linkRows_ = rows;
}

bool CallerTerminal::LinkSizeReported(int columns, int rows, FactSource source) {
  // A repeat of the link's last report is dropped here, even if another source has changed the
  // screen's size since.
  if (columns == linkColumns_ && rows == linkRows_) return false;
  NoteLinkSize(columns, rows);
  const int columnsBefore = columns_;
  const int rowsBefore = rows_;
  SizeChanged(columns, rows, source);
  // If the screen is already 100x30 from the probe, a link change from 80x25 to 100x30 updates the
  // noted link size but returns false.
  return columns_ != columnsBefore || rows_ != rowsBefore;
}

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
    case FactSource::kLocal:
      return "local";
    case FactSource::kDefault:
      break;
  }
  return "default";
}

std::string DescribeCallerTerminal(const CallerTerminal& terminal) {
  return CharacterSetName(terminal.Charset()) + " (" + FactSourceName(terminal.CharsetSource()) +
         ") " + SizeText(terminal) + " (" + FactSourceName(terminal.SizeSource()) + ")";
}

std::string ShortCallerTerminal(const CallerTerminal& terminal) {
  const std::string charset = terminal.Charset() == CharacterSet::kUtf8 ? "UTF8" : "437";
  // Sizes of five digits (BBSDEV.DRP allows 65535) would crowd the status line: 999 says "more
  // than the game needs" as well.
  const auto shown = [](int value) { return std::to_string(value > 999 ? 999 : value); };
  return charset + SourceLetter(terminal.CharsetSource()) + " " + shown(terminal.Columns()) + "x" +
         shown(terminal.Rows()) + SourceLetter(terminal.SizeSource());
}

}  // namespace quill
