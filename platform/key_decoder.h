// Turns the keys read from the sysop's terminal into the PC key codes the door works with
// (key_codes.h). Pure: the terminal reads what is waiting and hands it here, so the rules
// (a lone Esc against Esc x = Alt-X, escape sequences that terminfo did not know) are tested
// without a terminal.
#pragma once

#include <cstdint>
#include <vector>

namespace quill {

/// One key as the wide-character curses read returns it.
struct TerminalKey {
  bool function = false;    ///< true: `value` is a curses KEY_ code; false: a typed character
  std::uint32_t value = 0;  ///< the KEY_ code or the character (Unicode)
  bool operator==(const TerminalKey&) const = default;
};

/// A typed character.
constexpr TerminalKey CharacterKey(char32_t character) {
  return TerminalKey{false, static_cast<std::uint32_t>(character)};
}
/// A curses function-key code (KEY_HOME, KEY_F(1), ...).
constexpr TerminalKey FunctionKey(int code) {
  return TerminalKey{true, static_cast<std::uint32_t>(code)};
}

/// The PC key code of one key on its own; 0 for a key the PC keyboard had no code for.
int PcKeyCode(TerminalKey key);

/// The PC key code of Alt and `key`, which terminals send as Esc followed by the key
/// (Alt-X = 11520, Alt-N = 12544); 0 when Alt and that key made no PC code.
int AltKeyCode(TerminalKey key);

/// The PC key code an escape sequence names by its final character and its first number (-1
/// when it has none): "ESC [ A" and "ESC O A" are Up, "ESC [ 5 ~" PgUp, "ESC O P" F1; 0 for a
/// sequence that names no PC key.
int EscapeSequenceKeyCode(char32_t final, int firstNumber);

/// The PC key codes of keys that arrived together, in order: Esc followed at once by a key with
/// an Alt code is that Alt key; Esc followed by a complete escape sequence (CSI "ESC [" or SS3
/// "ESC O") that curses left undecoded is the key it names, or nothing when it names no PC key;
/// Esc followed by anything else is a lone Esc. Keys without a PC code are left out.
std::vector<int> DecodeKeys(const std::vector<TerminalKey>& keys);

}  // namespace quill
