// The board's web page, feed and picture: what callers typed is escaped (never markup or script),
// detectives the sysop left out are nowhere, notes stay in the game, and the picture follows each
// detective's points through the month.
#include "game/news_web.h"

#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

NewsEvent Event(long long number, NewsKind kind, std::string name, std::string date,
                std::string extra = "") {
  NewsEvent event;
  event.number = number;
  event.kind = kind;
  event.name = std::move(name);
  event.date = std::move(date);
  event.time = "10:00:00";
  event.caseOfDay = 1;
  event.extra = std::move(extra);
  return event;
}

NewsWebInputs Inputs() {
  NewsWebInputs inputs;
  inputs.now = {2026, 3, 14, 12, 0, 0};
  inputs.feedId = "abc";
  DetectiveRecord evil = NewDetective("EVIL CALLER", "<script>x</script>");
  evil.points = "   120.5";
  DetectiveRecord hidden = NewDetective("HIDDEN CALLER", "Shade");
  hidden.points = "   999";
  DetectiveRecord plain = NewDetective("PLAIN CALLER", "Nora \x81");
  plain.points = "    50";
  inputs.register_ = {evil, hidden, plain, FreeDetective()};
  inputs.events = {
      Event(1, NewsKind::Solve, "<script>x</script>", "03-02-2026", "900"),
      Event(2, NewsKind::Solve, "Shade", "03-03-2026", "9990"),
      Event(3, NewsKind::Note, "Nora \x81", "03-04-2026", "see the <b>cellar</b>"),
      Event(4, NewsKind::Solve, "<script>x</script>", "03-10-2026", "1205"),
      Event(5, NewsKind::Murdered, "Nora \x81", "03-11-2026", "500"),
      Event(6, NewsKind::Solve, "Nora \x81", "02-27-2026", "750"),
  };
  NewsDetective shade;
  shade.name = "Shade";
  shade.hidden = true;
  inputs.detectives = {shade};
  return inputs;
}

TEST(NewsWebTest, CallersTextIsEscapedAndTheLeftOutAndNotesAreNowhere) {
  const NewsWebInputs inputs = Inputs();
  for (const std::string& file : {NewsPageHtml(inputs), NewsFeedAtom(inputs), PointsSvg(inputs)}) {
    EXPECT_EQ(file.find("<script"), std::string::npos);
    EXPECT_NE(file.find("&lt;script&gt;x"), std::string::npos) << file;
    EXPECT_EQ(file.find("Shade"), std::string::npos);
    EXPECT_EQ(file.find("cellar"), std::string::npos);
    for (const char c : file) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 32);
  }
  // Code page 437 shown as UTF-8 (0x81 is u with diaeresis).
  EXPECT_NE(NewsPageHtml(inputs).find("Nora \xc3\xbc"), std::string::npos);
}

TEST(NewsWebTest, TheFeedHasOneEntryPerEventShownWithTimesInUtc) {
  const std::string feed = NewsFeedAtom(Inputs());
  size_t entries = 0;
  for (size_t at = 0; (at = feed.find("<entry>", at)) != std::string::npos; ++at) ++entries;
  EXPECT_EQ(entries, 4u);  // six events, less the note and the one left out
  EXPECT_NE(feed.find("<id>urn:quillmoor:abc:5</id>"), std::string::npos);
  EXPECT_NE(feed.find("<updated>2026-03-11T"), std::string::npos);
}

TEST(NewsWebTest, ThePictureFollowsTheMonthsPointsDayByDay) {
  const std::string svg = PointsSvg(Inputs());
  // Two detectives finished cases this month (February's solve is not this month's).
  size_t lines = 0;
  for (size_t at = 0; (at = svg.find("<polyline", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 2u);
  EXPECT_NE(svg.find(">120.5</text>"), std::string::npos);  // the highest point of the scale
  NewsWebInputs empty = Inputs();
  empty.events.clear();
  EXPECT_NE(PointsSvg(empty).find("No case finished this month yet"), std::string::npos);
}

}  // namespace
}  // namespace quill
