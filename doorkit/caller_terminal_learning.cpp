#include "doorkit/caller_terminal_learning.h"

#include <algorithm>
#include <string>

#include "doorkit/carrier.h"
#include "doorkit/door.h"
#include "doorkit/input.h"
#include "doorkit/serial.h"
#include "doorkit/status_line.h"
#include "platform/text.h"

namespace quill {
namespace {

constexpr int kTries = 2;
constexpr std::int64_t kAnswerMillis = 2000;
// A caller the board vouches for is only refined by the probe: a silent terminal costs him at
// most this long. It is long enough for the slowest relay seen: Synchronet's rlogin gateway
// holds the line up to 3 seconds while it asks the caller's telnet client about binary mode.
constexpr std::int64_t kVouchedAnswerMillis = 3500;
// After the "[" the rest of the report ("24;80R") follows within moments; it is read and dropped
// so that it never reaches an answer as typed keys.
constexpr std::int64_t kReportTailMillis = 500;
// A terminal that answered once answers the follow-up requests at once; a slow line gets this
// long for all of them.
constexpr std::int64_t kFollowUpMillis = 2000;
constexpr int kPollMillis = 20;
// What may wait unread when the probe stops waiting: its answers, and what a line left there.
constexpr int kLeftoverBytes = 4096;
// After the probe stops waiting, its answers still to come are dropped while their bytes keep
// coming this close together: a congested line drips them a byte every half second or slower.
constexpr std::int64_t kLateReportMillis = 5000;
// Numbers in a report beyond this are no screen position.
constexpr int kLargestPosition = 99999;

// CR, then a zero-width no-break space in UTF-8 (three glyphs on a code page 437 screen), then
// the cursor's column.
constexpr char kCharsetProbe[] = "\r\xEF\xBB\xBF\x1b[6n";
// The cursor as far right and down as the terminal lets it go, then its position.
constexpr char kSizeProbe[] = "\x1b[999;999H\x1b[6n";

// Waits until the link has a byte or the deadline passes; false at the deadline.
bool AwaitByte(Door& door, std::int64_t deadline) {
  for (;;) {
    if (door.link->CharactersWaiting()) return true;
    WatchCarrier(door);
    const std::int64_t left = deadline - door.clock.MonotonicMillis();
    if (left <= 0) return false;
    WaitForLink(door, static_cast<int>(std::min<std::int64_t>(left, kPollMillis)));
  }
}

// The cursor-position requests sent, and the answers whose end ("R") the probe has read.
struct ProbeTally {
  int asked = 0;
  int ended = 0;
};

void Ask(Door& door, ProbeTally& tally, const std::string& bytes) {
  for (size_t at = bytes.find("\x1b[6n"); at != std::string::npos; at = bytes.find("\x1b[6n", at + 1))
    ++tally.asked;
  AskCallerTerminal(door, bytes);
}

// The probe stops waiting: what already arrived is read as answers, and the answers still to
// come on a slow line (begun or not) are left to the caller's key decoder, which drops them, so
// that they never reach the first question as typed keys.
void EndProbeWait(Door& door, CursorReportReader& reader, ProbeTally& tally) {
  for (int i = 0; i < kLeftoverBytes && door.link->CharactersWaiting(); ++i)
    reader.Take(door.link->ReadCharacter());
  tally.ended += reader.Ends();
  door.callerKeys.Reset();
  door.callerKeys.ExpectLateReports(std::max(0, tally.asked - tally.ended),
                                    door.clock.MonotonicMillis(), kLateReportMillis);
}

// Sends the ANSI request and waits for the "[" of an answer (and then the rest of it).
bool AskForAnsi(Door& door, ProbeTally& tally, int tries, std::int64_t answerMillis) {
  for (int attempt = 0; attempt < tries; ++attempt) {
    door.link->DiscardInput();
    door.callerKeys.Reset();
    Ask(door, tally, "\x1b[6n");
    WatchCarrier(door);
    CursorReportReader reader;
    const std::int64_t deadline = door.clock.MonotonicMillis() + answerMillis;
    while (AwaitByte(door, deadline)) {
      reader.Take(door.link->ReadCharacter());
      if (!reader.SawBracket()) continue;
      const std::int64_t tail = door.clock.MonotonicMillis() + kReportTailMillis;
      while (AwaitByte(door, tail))
        if (reader.Take(door.link->ReadCharacter())) break;
      EndProbeWait(door, reader, tally);
      return true;
    }
    EndProbeWait(door, reader, tally);
  }
  return false;
}

// The character set a cursor that started in column 1 tells after the three probe bytes.
std::optional<CharacterSet> CharsetByColumn(int column) {
  if (column == 1 || column == 2) return CharacterSet::kUtf8;
  if (column == 4) return CharacterSet::kCp437;
  return std::nullopt;
}

// Asks what is still unknown and takes the answers; true when anything was drawn.
bool ProbeTerminal(Door& door, ProbeTally& tally) {
  CallerTerminal& t = door.callerTerminal;
  const bool askCharset = t.CharsetSource() == FactSource::kDefault;
  // A pseudo-terminal of exactly 80 x 25 may be a board's fixed one, not the caller's size
  // (WWIV gives every door such a one), and so may a drop file's 80 x 25 written by a relay (a
  // door server, qconnect) that took it from such a one: the terminal's own answer wins.
  const bool fixedSizeMaybe =
      (t.SizeSource() == FactSource::kPseudoTerminal || t.SizeSource() == FactSource::kDropFile) &&
      t.Columns() == 80 && t.Rows() == 25;
  const bool askSize = t.SizeSource() == FactSource::kDefault || fixedSizeMaybe;
  if (!askCharset && !askSize) return false;
  door.link->DiscardInput();
  Ask(door, tally, std::string(askCharset ? kCharsetProbe : "") + (askSize ? kSizeProbe : ""));
  WatchCarrier(door);
  CursorReportReader reader;
  bool charsetAnswered = !askCharset;
  const std::int64_t deadline = door.clock.MonotonicMillis() + kFollowUpMillis;
  while (AwaitByte(door, deadline)) {
    const std::optional<CursorPosition> report = reader.Take(door.link->ReadCharacter());
    if (!report) continue;
    if (!charsetAnswered) {
      charsetAnswered = true;
      if (const std::optional<CharacterSet> charset = CharsetByColumn(report->column))
        t.TakeCharset(*charset, FactSource::kProbe);
      if (askSize) continue;
    } else {
      t.SizeChanged(report->column, report->row, FactSource::kProbe);
    }
    break;
  }
  EndProbeWait(door, reader, tally);
  return true;
}

}  // namespace

std::optional<CursorPosition> CursorReportReader::Take(int byte) {
  switch (state_) {
    case State::kText:
      if (byte == 0x1b) state_ = State::kEscape;
      if (byte == 'R') ++ends_;  // the end of a report whose beginning another reader took
      return std::nullopt;
    case State::kEscape:
      if (byte == '[') {
        sawBracket_ = true;
        row_ = column_ = 0;
        state_ = State::kRow;
      } else {
        state_ = byte == 0x1b ? State::kEscape : State::kText;
      }
      return std::nullopt;
    case State::kRow:
    case State::kColumn: {
      int& number = state_ == State::kRow ? row_ : column_;
      if (byte >= '0' && byte <= '9') {
        number = std::min(number * 10 + (byte - '0'), kLargestPosition + 1);
        return std::nullopt;
      }
      if (byte == ';' && state_ == State::kRow) {
        state_ = State::kColumn;
        return std::nullopt;
      }
      if (byte == 'R') ++ends_;
      const bool whole = byte == 'R' && state_ == State::kColumn;
      state_ = byte == 0x1b ? State::kEscape : State::kText;
      if (whole && row_ >= 1 && column_ >= 1 && row_ <= kLargestPosition &&
          column_ <= kLargestPosition)
        return CursorPosition{row_, column_};
      return std::nullopt;
    }
  }
  return std::nullopt;
}

void TakeSysopCharset(Door& door) {
  const std::string setting = LowerCase(EnvironmentValue(door, "DOOR_CHARSET"));
  // Before "auto" existed every value but utf8 meant code page 437, and still does.
  if (setting == "utf8" || setting == "utf-8")
    door.callerTerminal.TakeCharset(CharacterSet::kUtf8, FactSource::kSysop);
  else if (!setting.empty() && setting != "auto")
    door.callerTerminal.TakeCharset(CharacterSet::kCp437, FactSource::kSysop);
}

void LearnCallerTerminal(Door& door) {
  CallerTerminal& t = door.callerTerminal;
  if (door.caller.localMode) {
    // The sysop's own console: whatever a board said was said of a caller who is not there.
    t.TakeCharset(CharacterSet::kCp437, FactSource::kLocal);
    t.TakeAnsi(true, FactSource::kLocal);
    return;
  }
  TakeSysopCharset(door);
  if (door.link == nullptr) return;
  // The board vouches for ANSI with its ANSI flag or the caller's colour.
  const bool vouched = t.Ansi() || door.caller.colorOn;
  ProbeTally tally;
  const bool answered = vouched ? AskForAnsi(door, tally, 1, kVouchedAnswerMillis)
                                : AskForAnsi(door, tally, kTries, kAnswerMillis);
  if (answered)
    t.TakeAnsi(true, FactSource::kProbe);
  else if (vouched && !t.Ansi())
    t.TakeAnsi(true, FactSource::kDropFile);

  const std::optional<LinkScreenSize> linkSize = door.link->ScreenSize();
  if (linkSize) t.NoteLinkSize(linkSize->columns, linkSize->rows);
  if (t.SizeSource() == FactSource::kDefault) {
    if (const std::optional<LinkScreenSize>& size = linkSize)
      t.SizeChanged(size->columns, size->rows,
                    size->fromTelnet ? FactSource::kTelnet : FactSource::kPseudoTerminal);
  }
  // Only a terminal that answered is asked more: another would show the requests as text.
  if (answered && ProbeTerminal(door, tally)) SendToCaller(door, "\x1b[2J\x1b[H");
  SpeakCallerCharset(door);
  StatusLine(door);
}

}  // namespace quill
