/*
 * Every shown text passes through Display. The letter case is changed, then ApplyMarkup builds a
 * coloured copy with an ANSI prefix for each span and a plain copy without markers. The shared
 * cursor in door.caller is clamped into the text window, and the result goes to the local console
 * and, for a remote caller, through SendToCaller; a caller without ANSI gets only the plain copy.
 * NewLines ends lines on both sides while keeping the row within 23.
 */
#include "doorkit/display.h"

#include <algorithm>

#include "doorkit/color_codes.h"
#include "doorkit/door.h"
#include "platform/text.h"

namespace quill {
namespace {

constexpr std::string_view kReset = "\x1b[0m";

bool IsMarker(char c) {
  return c == '@' || c == '^' || c == '|' || c == '{' || c == '}' || c == '~' || c == '`';
}
bool IsModifier(char c) {
  return c == '*' || c == '%';
}
bool IsModifierPair(char a, char b) {
  return (a == '%' && b == '*') || (a == '*' && b == '%');
}

Color MarkerColor(char marker) {
  switch (marker) {
    case '@':
      return LightCyan;
    case '^':
      return LightRed;
    case '|':
      return LightMagenta;
    case '{':
      return Yellow;
    case '}':
      return White;
    case '~':
      return LightBlue;
    default:
      return LightGreen;  // '`'
  }
}

// The colour prefix of (fore, back), blinking when asked: a bright colour gets the prefix twice
// with the second brightness digit made "5" (bold kept, blink added); a dark colour gets its
// brightness digit "0" made "5".
std::string Prefix(Color fore, Color back, bool blink, bool colorOn) {
  // Index 2 is the brightness digit of the 10-character "\x1b[b;3f;4gm", so index 12 is that digit
  // in the second copy.
  const std::string prefix = ColorCodes(fore, back, colorOn).Joined();
  if (!blink) return prefix;
  if (fore.number > 7) {
    std::string doubled = prefix + prefix;
    doubled[12] = '5';
    return doubled;
  }
  std::string single = prefix;
  single[2] = '5';
  return single;
}

// Removes every modifier (or modifier pair) that stands before a marker from the plain copy.
void RemoveModifiers(std::string& plain) {
  const size_t star = plain.find('*');
  const size_t percent = plain.find('%');
  if (star == std::string::npos && percent == std::string::npos) return;
  // When both kinds of modifier occur, the scan starts at the earlier one; when only one kind
  // occurs, it starts at 0.
  size_t i =
      (star != std::string::npos && percent != std::string::npos) ? std::min(star, percent) : 0;
  const size_t end = plain.size();
  for (; i < end; ++i) {
    if (i + 2 < plain.size() && IsModifierPair(plain[i], plain[i + 1]) && IsMarker(plain[i + 2]))
      plain.erase(i, 3);
    if (i + 1 < plain.size() && IsModifier(plain[i]) && IsMarker(plain[i + 1])) plain.erase(i, 2);
  }
}

void EraseFirst(std::string& text, char c) {
  const size_t at = text.find(c);
  if (at != std::string::npos) text.erase(at, 1);
}

}  // namespace

MarkedText ApplyMarkup(std::string_view text, Color fore, Color back, bool blink, bool markup,
                       bool colorOn) {
  MarkedText result;
  result.coloured = Prefix(fore, back, blink, colorOn) + std::string(text);
  result.plain = std::string(text);
  if (!markup) return result;

  RemoveModifiers(result.plain);

  std::string& w = result.coloured;
  size_t start = 0;  // 0-based scan position
  for (;;) {
    size_t a = start;
    while (a < w.size() && !IsMarker(w[a])) ++a;
    if (a >= w.size()) break;
    // The span closes at the next copy of the same marker, so equal markers cannot nest; markers
    // of other kinds inside it are coloured on a later pass.
    const size_t b = w.find(w[a], a + 1);
    if (b == std::string::npos) {
      start = a + 1;  // a lone marker is an ordinary character
      continue;
    }
    const char marker = w[a];
    Color color = MarkerColor(marker);
    bool spanBlinks = false;
    size_t beforeLength = a;
    // The pair is tested first, so "%*" both darkens and blinks; the modifiers are cut off by
    // keeping the text only up to beforeLength.
    if (a >= 2 && IsModifierPair(w[a - 2], w[a - 1])) {
      beforeLength = a - 2;
      color = color.Dark();
      spanBlinks = true;
    } else if (a >= 1 && w[a - 1] == '*') {
      beforeLength = a - 1;
      color = color.Dark();
    } else if (a >= 1 && w[a - 1] == '%') {
      beforeLength = a - 1;
      spanBlinks = true;
    }
    const std::string span = Prefix(color, back, spanBlinks, colorOn) + w.substr(a + 1, b - a - 1);
    const std::string rest = Prefix(fore, back, blink, colorOn) + w.substr(b + 1);
    // With fore White, "Hi @you@!" becomes, after the leading prefix, "Hi ", a reset, the light
    // cyan prefix, "you", a reset, the white prefix and "!".
    w = w.substr(0, beforeLength) + std::string(kReset) + span + std::string(kReset) + rest;
    EraseFirst(result.plain, marker);
    EraseFirst(result.plain, marker);
    start = a + 1;  // inside the reset sequence: the span's own text is scanned again
  }
  return result;
}

int LocalTextBottom(const Door& door) {
  if (door.caller.localMode) return kLastTextRow;
  // A 24-row terminal gives 24, a 30-row one gives 25, and anything under 23 rows gives 23.
  return std::clamp(door.callerTerminal.Rows(), kLastTextRow, kScreenRows);
}

void Display(Door& door, std::string_view text, const DisplayOptions& options) {
  CallerRecord& c = door.caller;
  const int row = options.row;
  const int col = options.col;
  // Clamped to the 16-bit range first so the narrowing cannot wrap; the text window bounds are
  // applied after the markup.
  if (row != 0) c.cursorRow = static_cast<std::int16_t>(std::clamp(row, -32768, 32767));
  if (col != 0) c.cursorCol = static_cast<std::int16_t>(std::clamp(col, -32768, 32767));

  const std::string converted = options.letters == LetterCase::Upper   ? UpperCase(text)
                                : options.letters == LetterCase::Lower ? LowerCase(text)
                                                                       : std::string(text);

  const MarkedText marked =
      ApplyMarkup(converted, options.fore, options.back, options.blink, options.markup, c.colorOn);

  c.cursorRow = static_cast<std::int16_t>(std::clamp<int>(c.cursorRow, 1, kLastTextRow));
  c.cursorCol = static_cast<std::int16_t>(std::clamp<int>(c.cursorCol, 1, 80));
  const int plainLength = static_cast<int>(marked.plain.size());
  // Centring counts only the plain copy: 20 characters leave 60, giving column 30; 79 leave 1,
  // giving column 1. Longer texts keep their column.
  if (options.center && plainLength <= 80) {
    const int spare = 80 - plainLength;
    c.cursorCol = static_cast<std::int16_t>(spare <= 1 ? 1 : spare / 2);
  }

  const bool ansi = door.callerTerminal.Ansi();
  std::string output;
  if (ansi) {
    // ANSI output places the text absolutely with ESC [row;col f and always ends with a reset, so
    // the next call starts from the plain colour.
    output = "\x1b[" + std::to_string(c.cursorRow) + ";" + std::to_string(c.cursorCol) + "f" +
             (c.colorOn ? marked.coloured : marked.plain) + std::string(kReset);
  } else {
    output = marked.plain;
  }

  if (c.localDisplay) {
    door.console.MoveCursor(c.cursorRow, c.cursorCol);
    // The caller's terminal meets this text in the plain colour that the last call's reset left;
    // so does the local screen, or a dark blinking prefix would keep the bold of 15 on 0.
    if (ansi && c.colorOn)
      door.console.SetAttribute(static_cast<std::uint8_t>(MakeAttribute(LightGray, Black)));
    door.console.Write(output);
  }
  if (!c.localMode) SendToCaller(door, options.beep ? output + "\a" : output);

  // The column moves by the plain length and stops at 80; the row is not advanced for text that
  // runs past the edge.
  c.cursorCol = static_cast<std::int16_t>(std::min(c.cursorCol + plainLength, 80));
  if (options.newLine) NewLines(door, 1);
  door.console.SetAttribute(static_cast<std::uint8_t>(MakeAttribute(White, Black)));
  PresentLocal(door);
}

void NewLines(Door& door, int count) {
  CallerRecord& c = door.caller;
  if (count < 1) return;
  for (int i = 0; i < count; ++i) {
    if (!c.localMode) SendToCaller(door, c.crLf);
    if (c.localDisplay) door.console.Write("\r\n");
    ++c.cursorRow;
    // Past row 23 the caller gets one more line end and the row stays at 23; the local console
    // gets none.
    if (c.cursorRow > kLastTextRow) {
      if (!c.localMode) SendToCaller(door, c.crLf);
      c.cursorRow = kLastTextRow;
    }
  }
  c.cursorCol = 1;
  PresentLocal(door);
}

}  // namespace quill
