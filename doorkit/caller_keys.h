// The caller's keys as his terminal sends them: typed characters, and the cursor, keypad and
// function keys that arrive as escape sequences (CSI "ESC [ ... final", SS3 "ESC O x"). The
// decoder is fed one received byte at a time with the time it was read and never touches the
// link, so a sequence split across reads and the wait after a lone Esc are tested without
// sleeping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quill {

/// One key of the caller.
struct CallerKey {
  /// False: `code` is a typed byte (0-255). True: the key came as an escape sequence and `code`
  /// is the PC key code it names (key_codes.h), 0 for a key the PC keyboard had no code for.
  bool sequence = false;
  int code = 0;
  bool operator==(const CallerKey&) const = default;
};

/// A typed byte.
constexpr CallerKey TypedKey(int byte) {
  return CallerKey{false, byte};
}
/// A key sent as an escape sequence, by its PC key code.
constexpr CallerKey SequenceKey(int keyCode) {
  return CallerKey{true, keyCode};
}

/// The digit a cursor or keypad key bears on the PC's numeric key pad (Up 8, Down 2, Left 4,
/// Right 6, Home 7, PgUp 9, End 1, PgDn 3), or 0 for any other key code.
char KeypadDigit(int keyCode);

class CallerKeyDecoder {
 public:
  /// How long the rest of a sequence may keep the door waiting after its last byte.
  static constexpr std::int64_t kSequenceWaitMillis = 250;

  /// Takes the next byte the caller sent, read at `nowMillis`. Returns the key it completes, if
  /// any. An Esc followed by anything that cannot continue a sequence is dropped and that byte
  /// is a key of its own; a sequence that breaks off before its final byte is dropped whole and
  /// the byte that broke it is read anew. The terminal's cursor-position report
  /// (ESC [ row ; column R) is no key.
  std::optional<CallerKey> Take(std::uint8_t byte, std::int64_t nowMillis);

  /// Gives up a sequence whose rest did not come within kSequenceWaitMillis: a lone Esc is
  /// dropped; "ESC [" or "ESC O" alone is the Esc dropped and "[" or "O" typed; a sequence
  /// broken off after more is dropped whole. Returns that key, if any.
  std::optional<CallerKey> GiveUp(std::int64_t nowMillis);

  /// True while a sequence has begun and its rest is awaited.
  bool Pending() const { return state_ != State::kGround; }
  /// Milliseconds from `nowMillis` until GiveUp drops the pending sequence (0 when due or idle).
  std::int64_t MillisUntilGiveUp(std::int64_t nowMillis) const;

  /// Forgets any sequence begun (the link's input was discarded).
  void Reset();

  /// The door stopped waiting for the answers to its cursor-position requests with `count` of
  /// them not yet whole (begun or not): until they are in, the bytes of a report (Esc, "[",
  /// digits, ";", and its final "R", which counts one in) are dropped, at any pace, so that a
  /// congested line's answer is never typed into a question. Other bytes are keys as ever. The
  /// wait ends `windowMillis` after the last report byte, or at the last "R".
  void ExpectLateReports(int count, std::int64_t nowMillis, std::int64_t windowMillis);

 private:
  enum class State { kGround, kEscape, kCsi, kLinuxFunction, kSs3 };

  std::optional<CallerKey> Finish(char final);

  State state_ = State::kGround;
  std::int64_t lastByteMillis_ = 0;
  // Parameter and intermediate bytes of the sequence, kept up to a few; a longer run still
  // ends at its final byte but names no key.
  std::string parameters_;
  bool overlong_ = false;
  int lateReports_ = 0;   // answers to the probe still to come
  std::int64_t lateReportWindow_ = 0;
  std::int64_t lateReportsUntil_ = 0;
};

}  // namespace quill
