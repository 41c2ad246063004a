// The caller's keys from the bytes his terminal sends: typed characters and escape sequences,
// with the wait for a sequence's rest measured on a clock the test passes in.
#include "doorkit/caller_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"

namespace quill {

// A failing comparison shows keys as the code reads them, not as the struct's bytes.
void PrintTo(const CallerKey& key, std::ostream* out) {
  if (key.sequence)
    *out << "SequenceKey(" << key.code << ")";
  else
    *out << "TypedKey(" << key.code << ")";
}

namespace {

// Bytes that arrive together, then `pauseMillis` with nothing.
struct Read {
  std::string bytes;
  std::int64_t pauseMillis = 0;
};

// Feeds the reads as the input loop does (each byte at the time of its read, the wait given up
// when due) and collects the keys.
std::vector<CallerKey> Decode(const std::vector<Read>& reads) {
  CallerKeyDecoder decoder;
  std::vector<CallerKey> keys;
  std::int64_t now = 5000;
  for (const Read& read : reads) {
    for (const char byte : read.bytes) {
      if (auto key = decoder.Take(static_cast<std::uint8_t>(byte), now)) keys.push_back(*key);
    }
    for (std::int64_t waited = 0; waited < read.pauseMillis; waited += 10) {
      now += 10;
      if (auto key = decoder.GiveUp(now)) keys.push_back(*key);
    }
  }
  return keys;
}

std::vector<CallerKey> Typed(const std::string& text) {
  std::vector<CallerKey> keys;
  for (const char c : text) keys.push_back(TypedKey(static_cast<std::uint8_t>(c)));
  return keys;
}

constexpr int kF1 = keys::kF1;

TEST(CallerKeyDecoder, EverySequenceFamily) {
  const struct {
    const char* name;
    std::vector<Read> reads;
    std::vector<CallerKey> keys;
  } cases[] = {
      {"typed characters pass", {{"a1 \r\b\x7f"}}, Typed("a1 \r\b\x7f")},
      {"CSI cursor keys",
       {{"\x1b[A\x1b[B\x1b[C\x1b[D"}},
       {SequenceKey(keys::kUp), SequenceKey(keys::kDown), SequenceKey(keys::kRight),
        SequenceKey(keys::kLeft)}},
      {"SS3 cursor keys (application mode)",
       {{"\x1bOA\x1bOB\x1bOC\x1bOD"}},
       {SequenceKey(keys::kUp), SequenceKey(keys::kDown), SequenceKey(keys::kRight),
        SequenceKey(keys::kLeft)}},
      {"Home and End, letter forms",
       {{"\x1b[H\x1b[F\x1bOH\x1bOF"}},
       {SequenceKey(keys::kHome), SequenceKey(keys::kEnd), SequenceKey(keys::kHome),
        SequenceKey(keys::kEnd)}},
      {"numbered forms (VT220, rxvt)",
       {{"\x1b[1~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~\x1b[2~\x1b[3~"}},
       {SequenceKey(keys::kHome), SequenceKey(keys::kEnd), SequenceKey(keys::kPageUp),
        SequenceKey(keys::kPageDown), SequenceKey(keys::kHome), SequenceKey(keys::kEnd),
        SequenceKey(keys::kInsert), SequenceKey(keys::kDelete)}},
      {"modifiers are not told apart",
       {{"\x1b[1;5A\x1b[5;2~"}},
       {SequenceKey(keys::kUp), SequenceKey(keys::kPageUp)}},
      {"function keys, SS3 and CSI", {{"\x1bOP\x1b[11~"}}, {SequenceKey(kF1), SequenceKey(kF1)}},
      {"keys without a code are still one key",
       {{"\x1b[E\x1b[G\x1b[99~\x1bOu\x1b[?1;2c"}},
       {SequenceKey(0), SequenceKey(0), SequenceKey(0), SequenceKey(0), SequenceKey(0)}},
      {"the Linux console's F1", {{"\x1b[[Ax"}}, {SequenceKey(0), TypedKey('x')}},
      {"a cursor-position report is no key", {{"\x1b[24;80Rok"}}, Typed("ok")},
      {"an overlong sequence names no key",
       {{"\x1b[" + std::string(40, '9') + "Az"}},
       {SequenceKey(0), TypedKey('z')}},
      {"a sequence split across reads",
       {{"\x1b", 100}, {"[", 100}, {"1", 100}, {"~x"}},
       {SequenceKey(keys::kHome), TypedKey('x')}},
      {"a lone Esc is dropped after the wait", {{"\x1b", 300}, {"A"}}, Typed("A")},
      {"Esc then an ordinary key keeps the key", {{"\x1bq\x1b\r"}}, Typed("q\r")},
      {"a second Esc starts the sequence anew", {{"\x1b\x1b[A"}}, {SequenceKey(keys::kUp)}},
      {"the introducer alone is a typed key after the wait",
       {{"\x1bO", 300}, {"\x1b[", 300}},
       Typed("O[")},
      {"parameters without their end are dropped", {{"\x1b[12", 300}, {"x"}}, Typed("x")},
      {"Enter breaks a sequence and still counts", {{"\x1b[1\r"}}, Typed("\r")},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.reads), c.keys) << c.name;
}

TEST(CallerKeyDecoder, WaitsAQuarterSecondAfterTheLastByte) {
  CallerKeyDecoder decoder;
  EXPECT_FALSE(decoder.Take(27, 1000));
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.MillisUntilGiveUp(1100), 150);
  EXPECT_FALSE(decoder.Take('[', 1200));  // the rest keeps coming: the wait starts again
  EXPECT_EQ(decoder.MillisUntilGiveUp(1300), 150);
  EXPECT_EQ(decoder.GiveUp(1449), std::nullopt);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.GiveUp(1450), TypedKey('['));
  EXPECT_FALSE(decoder.Pending());
}

// The probe stopped waiting with answers still to come, begun or not: they are dropped at any
// pace (a byte every 300 ms, 500 ms, two seconds), whatever part of them the probe had read,
// and the keys after them count.
TEST(CallerKeyDecoder, AnswersThatComeAfterTheProbeAreNoKeys) {
  const struct {
    const char* name;
    int count;
    std::string rest;
    std::int64_t paceMillis;
  } cases[] = {
      {"one after its bracket", 1, "5;80R", 600},
      {"one after its Esc", 1, "[25;80R", 600},
      {"a row alone", 1, "25R", 600},
      {"two whole ones at 500 ms", 2, "\x1b[1;4R\x1b[25;80R", 500},
      {"two at 300 ms", 2, "\x1b[1;2R\x1b[40;100R", 300},
      {"one at two seconds a byte", 1, "\x1b[25;80R", 2000},
  };
  constexpr std::int64_t kWindow = 5000;
  for (const auto& c : cases) {
    CallerKeyDecoder decoder;
    std::int64_t now = 1000;
    decoder.ExpectLateReports(c.count, now, kWindow);
    std::vector<CallerKey> keys;
    for (const char byte : c.rest) {
      for (std::int64_t waited = 0; waited < c.paceMillis; waited += 10) {
        now += 10;
        if (auto key = decoder.GiveUp(now)) keys.push_back(*key);
      }
      if (auto key = decoder.Take(static_cast<std::uint8_t>(byte), now)) keys.push_back(*key);
    }
    // Once all are in, digits and the cursor keys are keys again at once.
    for (const char byte : std::string("N2\x1b[A"))
      if (auto key = decoder.Take(static_cast<std::uint8_t>(byte), now)) keys.push_back(*key);
    std::vector<CallerKey> expected = Typed("N2");
    expected.push_back(SequenceKey(keys::kUp));
    EXPECT_EQ(keys, expected) << c.name;
  }
  // Answers that never come are waited for no longer than the window: then "[" is typed again.
  CallerKeyDecoder decoder;
  decoder.ExpectLateReports(2, 1000, kWindow);
  EXPECT_EQ(decoder.Take('x', 2000), TypedKey('x'));  // other keys count meanwhile
  EXPECT_EQ(decoder.Take('[', 2000), std::nullopt);
  EXPECT_EQ(decoder.Take('[', 2000 + kWindow), TypedKey('['));
}

TEST(CallerKeyDecoder, KeypadDigitsFollowTheNumericKeyPad) {
  const struct {
    int code;
    char digit;
  } cases[] = {{keys::kUp, '8'},
               {keys::kDown, '2'},
               {keys::kLeft, '4'},
               {keys::kRight, '6'},
               {keys::kHome, '7'},
               {keys::kPageUp, '9'},
               {keys::kEnd, '1'},
               {keys::kPageDown, '3'},
               {keys::kInsert, 0},
               {keys::kF1, 0},
               {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(KeypadDigit(c.code), c.digit) << c.code;
}

}  // namespace
}  // namespace quill
