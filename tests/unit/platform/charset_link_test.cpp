// The character-set layer over a fake link: code page 437 out as UTF-8 to a UTF-8 terminal,
// typed characters back as code page 437 keys from either character set, and the order of the
// layers when both telnet and UTF-8 are on.
#include "platform/charset_link.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_link.h"
#include "unit/platform/layered_link.h"
#include "platform/link_wrapping.h"

namespace quill {
namespace {

using Terminal = LayeredLink<CharsetLink>;

struct Utf8Terminal : Terminal {
  Utf8Terminal() : Terminal(true) {}
};
struct Cp437Terminal : Terminal {
  Cp437Terminal() : Terminal(false) {}
};

TEST(CharsetLink, SendsCodePage437AsUnicode) {
  struct {
    std::string text;
    std::string wire;
  } const cases[] = {
      {"\xc9\xcd\xbb", "╔═╗"},
      {"\xb3\xba\xc4", "│║─"},
      {"\xdb\xdc\xdf\xb0\xb1\xb2", "█▄▀░▒▓"},
      {"\x82t\x82", "été"},
      {"\xff", "\u00a0"},
      // ANSI sequences and the other bytes below 128 go as they are, controls included.
      {"\x1b[1;33;44mHi\x1b[0m\r\n\x07\x08 \x08", "\x1b[1;33;44mHi\x1b[0m\r\n\x07\x08 \x08"},
      {"\x1b[10;20H\xdb\x1b[s\x1b[K", "\x1b[10;20H█\x1b[s\x1b[K"},
  };
  for (const auto& c : cases) {
    Utf8Terminal terminal;
    EXPECT_TRUE(terminal.link->SendText(c.text));
    EXPECT_EQ(terminal.raw->sent, c.wire) << c.text;
  }
}

TEST(CharsetLink, SendsTheCursorHomeAfterAClearScreen) {
  // Board terminals home the cursor on a clear screen, as ANSI.SYS did; UTF-8 terminals do not.
  struct {
    std::vector<std::string> pieces;
    std::string wire;
  } const cases[] = {
      {{"\x1b[0;37;40m\x1b[2JHello"}, "\x1b[0;37;40m\x1b[2J\x1b[HHello"},
      {{"\x1b[", "2", "J", "\xdb"}, "\x1b[2J\x1b[H█"},
      {{"\x1b[2J\x1b[2J"}, "\x1b[2J\x1b[H\x1b[2J\x1b[H"},
      {{"\x1b[2J\x1b[HHello"}, "\x1b[2J\x1b[HHello"},  // the door's clear already goes home
      {{"\x1b[J\x1b[0J\x1b[1J\x1b[2K\x1b[12J"}, "\x1b[J\x1b[0J\x1b[1J\x1b[2K\x1b[12J"},
      {{"[2J\x1b", "2J\x1b[\xcd", "2J"}, std::string("[2J\x1b") + "2J\x1b[═2J"},
  };
  for (const auto& c : cases) {
    Utf8Terminal terminal;
    for (const std::string& piece : c.pieces) EXPECT_TRUE(terminal.link->SendText(piece));
    EXPECT_EQ(terminal.raw->sent, c.wire) << c.pieces.front();
  }
}

TEST(CharsetLink, EveryHighByteComesBackAsTheSameKey) {
  // What the door sends, typed back by the caller's terminal, is the same byte again; and the
  // bytes on the wire never contain 255, so the telnet layer below never has to escape them.
  Utf8Terminal terminal;
  std::string all;
  for (int code = 128; code < 256; ++code) all += static_cast<char>(code);
  ASSERT_TRUE(terminal.link->SendText(all));
  EXPECT_EQ(terminal.raw->sent.find('\xff'), std::string::npos);
  EXPECT_EQ(terminal.ReadAll({terminal.raw->sent}), all);
}

TEST(CharsetLink, ReadsTypedCharactersAsSingleKeys) {
  struct {
    const char* what;
    std::vector<std::string> pieces;
    std::string keys;
  } const cases[] = {
      {"ASCII", {"Sherlock 42\r"}, "Sherlock 42\r"},
      {"arrow key sequence", {"\x1b[A"}, "\x1b[A"},
      {"two-byte letter", {"é"}, "\x82"},
      {"three-byte block", {"█"}, "\xdb"},
      {"split over reads", {"\xc3", "\xa9", "\xe2\x96", "\x88"}, "\x82\xdb"},
      {"house with a code point", {"⌂"}, "\x7f"},
      // A character the door cannot take is handed on as "no glyph", so it can be refused.
      {"no code page 437 equivalent",
       {"a€b"},
       "a\x1a"
       "b"},
      {"four-byte character", {"x😀y"}, "x\x1ay"},
      {"pictures of control codes are not keys", {"☺♪◘x"}, "\x1a\x1a\x1ax"},
      // A byte that starts no valid UTF-8 character is the code page 437 character it is: a
      // board that converts the door's output may pass the caller's keys through as they are.
      {"code page 437 letters typed through", {"Jos\x82 Mu\xa4oz"}, "Jos\x82 Mu\xa4oz"},
      {"stray continuation bytes", {"\x80\xbf", "a"}, "\x80\xbf" "a"},
      {"unfinished character", {"\xe2\x96", "a"}, "\xe2\x96" "a"},
      {"unfinished then a new one", {"\xe2\xc3\xa9"}, "\xe2\x82"},
      {"code page 437 sharp s before a letter", {"\xe1t"}, "\xe1t"},
      {"overlong forms", {"\xc0\xaf\xe0\x80\xaf", "z"}, "\xc0\xaf\xe0\x80\xaf" "z"},
      {"surrogate half", {"\xed\xa0\x80", "z"}, "\xed\xa0\x80" "z"},
      {"bytes that start nothing", {"\xf8\xfe\xff", "z"}, "\xf8\xfe\xff" "z"},
  };
  for (const auto& c : cases) {
    Utf8Terminal terminal;
    EXPECT_EQ(terminal.ReadAll(c.pieces), c.keys) << c.what;
  }
}

TEST(CharsetLink, ACodePage437TerminalTypesUtf8LettersToo) {
  struct {
    const char* what;
    std::vector<std::string> pieces;
    std::string keys;
  } const cases[] = {
      {"code page 437 bytes", {"Jos\x82 \xe1\x82\x82"}, "Jos\x82 \xe1\x82\x82"},
      {"a UTF-8 letter the code page has", {"Jos\xc3\xa9"}, "Jos\x82"},
      {"split over reads", {"Mu\xc3", "\xb1oz"}, "Mu\xa4oz"},
      {"sharp s in UTF-8", {"\xc3\x9f"}, "\xe1"},
      // Valid UTF-8 (U+1082) but no letter of the code page: three code page 437 characters.
      {"E1 82 82 is sharp s and two e acute", {"\xe1\x82\x82"}, "\xe1\x82\x82"},
      {"a UTF-8 box piece stays bytes", {"\xe2\x95\x94"}, "\xe2\x95\x94"},
      {"a letter outside the code page stays bytes", {"\xc5\x82"}, "\xc5\x82"},
      {"broken off", {"\xc3x"}, "\xc3x"},
  };
  for (const auto& c : cases) {
    Cp437Terminal terminal;
    EXPECT_EQ(terminal.ReadAll(c.pieces), c.keys) << c.what;
  }
  // Output goes as it is to a code page 437 terminal, as UTF-8 to a UTF-8 one.
  Cp437Terminal cp437;
  EXPECT_TRUE(cp437.link->SendText("\xc9\x82"));
  EXPECT_EQ(cp437.raw->sent, "\xc9\x82");
  Utf8Terminal utf8;
  EXPECT_TRUE(utf8.link->SendText("\xc9\x82"));
  EXPECT_EQ(utf8.raw->sent, "╔é");
}

TEST(CharsetLink, HalfACharacterIsNotAKeyYet) {
  Utf8Terminal terminal;
  terminal.raw->Type("\xe2\x95");
  EXPECT_FALSE(terminal.link->CharactersWaiting());
  EXPECT_EQ(terminal.link->ReadCharacter(), -1);
  terminal.raw->Type("\x94");
  EXPECT_TRUE(terminal.link->CharactersWaiting());
  EXPECT_EQ(terminal.link->ReadCharacter(), 0xc9);
}

TEST(CharsetLink, DiscardingInputForgetsAHalfCharacter) {
  Utf8Terminal terminal;
  terminal.raw->Type("ab\xe2\x95");
  EXPECT_TRUE(terminal.link->CharactersWaiting());
  terminal.link->DiscardInput();
  // The rest of the character begun is a byte that starts none: a code page 437 one.
  EXPECT_EQ(terminal.ReadAll({"\x94", "c"}), "\x94" "c");
}

TEST(WrapCallerLink, PutsTelnetNextToTheSocketAndUtf8OutsideIt) {
  constexpr TelnetMode kOff = TelnetMode::kOff;
  constexpr TelnetMode kAnswer = TelnetMode::kAnswer;
  constexpr TelnetMode kOffer = TelnetMode::kOffer;
  // WILL ECHO, WILL SUPPRESS-GO-AHEAD, DO NAWS
  const std::string offer = "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x1f";
  struct {
    const char* what;
    TelnetMode telnet;
    bool utf8;
    std::string atStart;  ///< what the caller receives before anything is sent
    std::string received;
    std::string keys;
    std::string text;
    std::string wire;
  } const cases[] = {
      {"neither", kOff, false, "", "\xff\xfd\x01\xc3\xa9\r\n", "\xff\xfd\x01\x82\r\n", "\xff",
       "\xff"},
      {"telnet", kAnswer, false, "", "\xff\xfd\x01\xc3\xa9\r\n", "\x82\r", "\xdb\xff",
       "\xdb\xff\xff"},
      {"telnet offered", kOffer, false, offer, "\xff\xfd\x01\xc3\xa9\r\n", "\x82\r", "\xdb\xff",
       "\xdb\xff\xff"},
      {"UTF-8", kOff, true, "", "\xc3\xa9\r\n", "\x82\r\n", "\xdb\xff", "█\u00a0"},
      {"both", kAnswer, true, "", "\xff\xfd\x01\xc3\xa9\r\n", "\x82\r", "\xdb\xff", "█\u00a0"},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    auto fake = std::make_unique<FakeLink>(clock);
    FakeLink* raw = fake.get();
    std::unique_ptr<Link> link = WrapCallerLink(std::move(fake), c.telnet, c.utf8);
    EXPECT_EQ(raw->sent, c.atStart) << c.what;
    raw->sent.clear();
    raw->Type(c.received);
    std::string keys;
    while (link->CharactersWaiting()) keys += static_cast<char>(link->ReadCharacter());
    EXPECT_EQ(keys, c.keys) << c.what;
    raw->sent.clear();  // answers to the caller's negotiation
    EXPECT_TRUE(link->SendText(c.text));
    EXPECT_EQ(raw->sent, c.wire) << c.what;
  }
}

}  // namespace
}  // namespace quill
