// The caller's terminal as a value: its facts with their sources, and the size changes its
// listeners hear of.
#include "doorkit/caller_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quill {
namespace {

TEST(CallerTerminal, ListenersHearEachChangeOfSizeAndNothingElse) {
  CallerTerminal terminal;
  std::vector<std::string> heard;
  for (const char* who : {"wire", "status line"})
    terminal.ListenForSizeChanges([&heard, who](const CallerTerminal& t) {
      heard.push_back(std::string(who) + " " + DescribeCallerTerminal(t));
    });
  terminal.SizeChanged(80, 24, FactSource::kPseudoTerminal);  // the size it had: no change
  terminal.TakeAnsi(true, FactSource::kProbe);
  terminal.TakeCharset(CharacterSet::kUtf8, FactSource::kProbe);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(terminal.SizeSource(), FactSource::kPseudoTerminal);

  terminal.SizeChanged(132, 43, FactSource::kTelnet);
  terminal.SizeChanged(0, 50, FactSource::kTelnet);  // a side below 1 says nothing
  terminal.SizeChanged(100, -1, FactSource::kTelnet);
  EXPECT_EQ(heard, (std::vector<std::string>{"wire utf8 (probe) 132x43 (telnet)",
                                             "status line utf8 (probe) 132x43 (telnet)"}));
  EXPECT_EQ(terminal.Columns(), 132);
  EXPECT_EQ(terminal.Rows(), 43);
}

TEST(CallerTerminal, EveryCharacterSetFactSpeaksForWhatIsSentAndWhatIsTyped) {
  CallerTerminal terminal;
  EXPECT_EQ(terminal.Charset(), CharacterSet::kCp437);
  EXPECT_EQ(terminal.CharsetSource(), FactSource::kDefault);
  EXPECT_FALSE(terminal.Ansi());
  terminal.TakeCharset(CharacterSet::kUtf8, FactSource::kSysop);
  EXPECT_EQ(terminal.Charset(), CharacterSet::kUtf8);
  EXPECT_EQ(terminal.InputCharset(), CharacterSet::kUtf8);
  EXPECT_EQ(ShortCallerTerminal(terminal), "UTF8s 80x24d");
  terminal.TakeAnsi(true, FactSource::kLocal);
  EXPECT_EQ(FactSourceName(terminal.AnsiSource()), "local");
}

}  // namespace
}  // namespace quill
