#include "platform/key_decoder.h"

#include <curses.h>

#include <cstddef>

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace quill {
namespace {

using keys::kDelete;
using keys::kEnd;
using keys::kInsert;
using keys::kPageDown;
using keys::kPageUp;

// Extended keys the door does not use but the PC keyboard reported (scan code × 256).
constexpr int kF11 = 0x8500;
constexpr int kF12 = 0x8600;
constexpr int kShiftTab = 0x0F00;

constexpr int kFunctionKeys[12] = {keys::kF1, keys::kF2,  keys::kF3, keys::kF4,
                                   keys::kF5, keys::kF6,  keys::kF7, keys::kF8,
                                   keys::kF9, keys::kF10, kF11,      kF12};

// Scan codes of the letter keys, a to z, and of the digit row, 1 to 9 then 0: Alt with one of
// them gave its scan code × 256.
constexpr std::uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

constexpr char32_t kEsc = 27;

int FunctionKeyCode(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(12)) return kFunctionKeys[code - KEY_F(1)];
  switch (code) {
    case KEY_UP:
      return keys::kUp;
    case KEY_DOWN:
      return keys::kDown;
    case KEY_LEFT:
      return keys::kLeft;
    case KEY_RIGHT:
      return keys::kRight;
    case KEY_HOME:
    case KEY_FIND:  // "ESC [ 1 ~" on terminals whose terminfo calls it Find
      return keys::kHome;
    case KEY_END:
    case KEY_SELECT:
      return kEnd;
    case KEY_PPAGE:
      return kPageUp;
    case KEY_NPAGE:
      return kPageDown;
    case KEY_IC:
      return kInsert;
    case KEY_DC:
      return kDelete;
    case KEY_BTAB:
      return kShiftTab;
    case KEY_BACKSPACE:
      return keys::kBackspace;
    case KEY_ENTER:
      return keys::kEnter;
    default:
      return 0;
  }
}

// The key named by the numbered form "ESC [ n ~" (VT220 and xterm).
int TildeSequenceCode(int number) {
  switch (number) {
    case 1:
    case 7:
      return keys::kHome;
    case 2:
      return kInsert;
    case 3:
      return kDelete;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPageUp;
    case 6:
      return kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kFunctionKeys[number - 11];
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return kFunctionKeys[number - 12];
    case 23:
    case 24:
      return kFunctionKeys[number - 13];
    default:
      return 0;
  }
}

// The key named by a sequence ending in a letter: "ESC [ A" and "ESC O A" (cursor keys in
// either mode), "ESC O P" to "ESC O S" (F1-F4).
int LetterSequenceCode(char32_t final) {
  switch (final) {
    case 'A':
      return keys::kUp;
    case 'B':
      return keys::kDown;
    case 'C':
      return keys::kRight;
    case 'D':
      return keys::kLeft;
    case 'H':
      return keys::kHome;
    case 'F':
      return kEnd;
    case 'P':
      return keys::kF1;
    case 'Q':
      return keys::kF2;
    case 'R':
      return keys::kF3;
    case 'S':
      return keys::kF4;
    case 'Z':
      return kShiftTab;
    default:
      return 0;
  }
}

bool IsCharacter(const TerminalKey& key, char32_t character) {
  return !key.function && key.value == character;
}

// Reads an escape sequence whose introducer ('[' or 'O') is keys[start - 1]. On success returns
// true with the index after the sequence in `end` and the key code (0 for an unknown key).
bool ParseSequence(const std::vector<TerminalKey>& keys, std::size_t start, std::size_t& end,
                   int& code) {
  // The Linux console sends F1-F5 as "ESC [ [ A" to "ESC [ [ E".
  if (start < keys.size() && IsCharacter(keys[start], '[') && IsCharacter(keys[start - 1], '[')) {
    if (start + 1 < keys.size() && !keys[start + 1].function && keys[start + 1].value >= 'A' &&
        keys[start + 1].value <= 'E') {
      code = kFunctionKeys[keys[start + 1].value - 'A'];
      end = start + 2;
      return true;
    }
    return false;
  }
  int firstNumber = -1;
  bool inFirst = true;
  for (std::size_t i = start; i < keys.size(); ++i) {
    const TerminalKey& key = keys[i];
    if (key.function) return false;
    const char32_t c = key.value;
    if (c >= '0' && c <= '9') {
      if (inFirst)
        firstNumber = (firstNumber < 0 ? 0 : firstNumber) * 10 + static_cast<int>(c - '0');
      if (firstNumber > 999) return false;
      continue;
    }
    if (c == ';') {
      inFirst = false;  // modifiers (Shift, Ctrl) after the semicolon are not told apart
      continue;
    }
    if (c < 0x40 || c > 0x7E) return false;
    code = EscapeSequenceKeyCode(c, firstNumber);
    end = i + 1;
    return true;
  }
  return false;
}

}  // namespace

int EscapeSequenceKeyCode(char32_t final, int firstNumber) {
  return final == '~' ? TildeSequenceCode(firstNumber) : LetterSequenceCode(final);
}

int PcKeyCode(TerminalKey key) {
  if (key.function) return FunctionKeyCode(static_cast<int>(key.value));
  const char32_t c = key.value;
  if (c == '\r' || c == '\n') return keys::kEnter;
  if (c == 127 || c == 8) return keys::kBackspace;  // terminals send either for Backspace
  if (c == 0) return 0;
  if (c < 128) return static_cast<int>(c);
  const int code = UnicodeToCp437(c);
  return code < 0 ? 0 : code;
}

int AltKeyCode(TerminalKey key) {
  if (key.function) return 0;
  char32_t c = key.value;
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  if (c >= 'a' && c <= 'z') return kLetterScan[c - 'a'] * 256;
  if (c >= '1' && c <= '9') return static_cast<int>(0x78 + (c - '1')) * 256;
  if (c == '0') return 0x81 * 256;
  return 0;
}

std::vector<int> DecodeKeys(const std::vector<TerminalKey>& keys) {
  std::vector<int> codes;
  std::size_t i = 0;
  while (i < keys.size()) {
    const TerminalKey& key = keys[i];
    if (IsCharacter(key, kEsc) && i + 1 < keys.size()) {
      const TerminalKey& next = keys[i + 1];
      if (IsCharacter(next, '[') || IsCharacter(next, 'O')) {
        std::size_t end = 0;
        int code = 0;
        if (ParseSequence(keys, i + 2, end, code)) {
          if (code != 0) codes.push_back(code);
          i = end;
          continue;
        }
      }
      if (const int alt = AltKeyCode(next); alt != 0) {
        codes.push_back(alt);
        i += 2;
        continue;
      }
    }
    if (const int code = PcKeyCode(key); code != 0) codes.push_back(code);
    ++i;
  }
  return codes;
}

}  // namespace quill
