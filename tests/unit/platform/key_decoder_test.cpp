// The sysop's keys as curses delivers them, turned into PC key codes.
#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/key_codes.h"

namespace quill {
namespace {

// PcKeyCode gives 0 for anything that has no PC code (€, character 0, KEY_MOUSE). Enter accepts
// CR, LF and KEY_ENTER; Backspace accepts 8, 127 and KEY_BACKSPACE; Tab (9) stays itself. A
// character key goes through the code page, so é becomes byte 130, and curses KEY_FIND counts as
// Home.
TEST(KeyDecoderTest, SingleKeys) {
  const struct {
    TerminalKey key;
    int code;
  } cases[] = {
      {CharacterKey('a'), 'a'},
      {CharacterKey('Z'), 'Z'},
      {CharacterKey(' '), 32},
      {CharacterKey('~'), 126},
      {CharacterKey('\r'), keys::kEnter},
      {CharacterKey('\n'), keys::kEnter},
      {FunctionKey(KEY_ENTER), keys::kEnter},
      {CharacterKey(8), keys::kBackspace},
      {CharacterKey(127), keys::kBackspace},
      {FunctionKey(KEY_BACKSPACE), keys::kBackspace},
      {CharacterKey(27), keys::kEscape},
      {CharacterKey(9), 9},
      {CharacterKey(U'é'), 130},
      {CharacterKey(U'€'), 0},
      {CharacterKey(0), 0},
      {FunctionKey(KEY_UP), keys::kUp},
      {FunctionKey(KEY_DOWN), keys::kDown},
      {FunctionKey(KEY_LEFT), keys::kLeft},
      {FunctionKey(KEY_RIGHT), keys::kRight},
      {FunctionKey(KEY_HOME), keys::kHome},
      {FunctionKey(KEY_FIND), keys::kHome},
      {FunctionKey(KEY_F(1)), keys::kF1},
      {FunctionKey(KEY_F(3)), keys::kF3},
      {FunctionKey(KEY_F(4)), keys::kF4},
      {FunctionKey(KEY_F(5)), keys::kF5},
      {FunctionKey(KEY_F(7)), keys::kF7},
      {FunctionKey(KEY_F(8)), keys::kF8},
      {FunctionKey(KEY_F(9)), keys::kF9},
      {FunctionKey(KEY_F(10)), keys::kF10},
      {FunctionKey(KEY_END), 0x4F00},
      {FunctionKey(KEY_MOUSE), 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PcKeyCode(c.key), c.code) << (c.key.function ? "KEY " : "char ") << c.key.value;
}

TEST(KeyDecoderTest, AltKeys) {
  // The letter's case is ignored ('x' and 'X' give the same code). Digits have codes too, while
  // punctuation and function keys give 0.
  EXPECT_EQ(AltKeyCode(CharacterKey('x')), keys::kAltX);
  EXPECT_EQ(AltKeyCode(CharacterKey('X')), keys::kAltX);
  EXPECT_EQ(AltKeyCode(CharacterKey('n')), keys::kAltN);
  EXPECT_EQ(AltKeyCode(CharacterKey('q')), 0x1000);
  EXPECT_EQ(AltKeyCode(CharacterKey('1')), 0x7800);
  EXPECT_EQ(AltKeyCode(CharacterKey('0')), 0x8100);
  EXPECT_EQ(AltKeyCode(CharacterKey('[')), 0);
  EXPECT_EQ(AltKeyCode(FunctionKey(KEY_F(1))), 0);
}

// Wraps each code point as a character key, the way curses hands over plain typed text, so an
// escape sequence can be written as a string.
std::vector<TerminalKey> Typed(const std::u32string& text) {
  std::vector<TerminalKey> keys;
  for (char32_t c : text) keys.push_back(CharacterKey(c));
  return keys;
}

// DecodeKeys works on a whole batch. An Esc merges with the next key only when that key has an Alt
// code; before Enter, before another Esc or before a function key it stays a separate Escape.
// Sequences are read in both the CSI form (Esc [) and the SS3 form (Esc O), and a modifier
// parameter such as ;5 is ignored. A complete unknown sequence vanishes, but the key after it is
// kept. A cut-off sequence comes out as Escape plus its literal characters. Only a capital O
// starts SS3, so Esc o is Alt-O.
TEST(KeyDecoderTest, KeysArrivingTogether) {
  const struct {
    const char* name;
    std::vector<TerminalKey> keys;
    std::vector<int> codes;
  } cases[] = {
      {"nothing", {}, {}},
      {"lone Esc", Typed(U"\x1b"), {keys::kEscape}},
      {"Esc x is Alt-X", Typed(U"\x1bx"), {keys::kAltX}},
      {"Esc n is Alt-N", Typed(U"\x1bn"), {keys::kAltN}},
      {"Esc then a key with no Alt code", Typed(U"\x1b\r"), {keys::kEscape, keys::kEnter}},
      {"two lone Escs", Typed(U"\x1b\x1b"), {keys::kEscape, keys::kEscape}},
      {"Esc before a function key",
       {CharacterKey(27), FunctionKey(KEY_F(8))},
       {keys::kEscape, keys::kF8}},
      {"typed text", Typed(U"ab\r"), {'a', 'b', keys::kEnter}},
      {"Home as ESC [ 1 ~", Typed(U"\x1b[1~"), {keys::kHome}},
      {"Home as ESC [ H", Typed(U"\x1b[H"), {keys::kHome}},
      {"Home as ESC O H", Typed(U"\x1bOH"), {keys::kHome}},
      {"Home as ESC [ 7 ~", Typed(U"\x1b[7~"), {keys::kHome}},
      {"arrows",
       Typed(U"\x1b[A\x1b[B\x1bOC\x1bOD"),
       {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
      {"F1 to F4 in SS3 form",
       Typed(U"\x1bOP\x1bOQ\x1bOR\x1bOS"),
       {keys::kF1, keys::kF2, keys::kF3, keys::kF4}},
      {"F5 and F8 to F10 numbered",
       Typed(U"\x1b[15~\x1b[19~\x1b[20~\x1b[21~"),
       {keys::kF5, keys::kF8, keys::kF9, keys::kF10}},
      {"F1 numbered", Typed(U"\x1b[11~"), {keys::kF1}},
      {"Linux console F3", Typed(U"\x1b[[C"), {keys::kF3}},
      {"modified arrow counts as the arrow", Typed(U"\x1b[1;5A"), {keys::kUp}},
      {"unknown sequence is dropped whole", Typed(U"\x1b[200~x"), {'x'}},
      {"incomplete sequence is Esc and text", Typed(U"\x1b[1"), {keys::kEscape, '[', '1'}},
      {"Alt-O is not taken for a sequence", Typed(U"\x1bo"), {0x1800}},
  };
  // The case name in the failure message tells which of these batches went wrong.
  for (const auto& c : cases) EXPECT_EQ(DecodeKeys(c.keys), c.codes) << c.name;
}

}  // namespace
}  // namespace quill
