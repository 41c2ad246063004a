// The news record: its lines read back as written (names with any bytes), appends numbered one
// after another by many processes at once with nothing lost or doubled, a line cut short by a
// killed writer dropped, an event written twice kept once, and the daily trim.
#include "gamedir/news_record.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/files.h"

namespace quill {
namespace {

// Builds an event at a fixed time, so only kind, name, date, case of the day and moves vary
// between test events.
NewsEvent Event(NewsKind kind, std::string name, std::string date, int caseOfDay = 1,
                int moves = 0) {
  NewsEvent event;
  event.kind = kind;
  event.name = std::move(name);
  event.date = std::move(date);
  event.time = "10:00:00";
  event.caseOfDay = caseOfDay;
  event.moves = moves;
  return event;
}

// Each test gets its own temporary game directory, and FileText reads the events file raw, header
// included.
class NewsRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-news-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    ASSERT_EQ(GameDirectory::Open(root_.string(), directory_), 0);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string FileText() {
    std::string text;
    ReadWholeFile(directory_.File(kNewsEventsFile), text);
    return text;
  }
  std::filesystem::path root_;
  GameDirectory directory_;
};

// Encoding escapes any byte a caller could type, so names with separators, percent signs, control
// bytes or high bytes decode back exactly.
TEST(NewsLineTest, EventsReadBackAsWritten) {
  const struct {
    NewsKind kind;
    std::string name;
    std::string extra;
    long long points;
  } cases[] = {
      {NewsKind::Solve, "Sam Spade", "", 412},
      {NewsKind::WrongArrest, "A|B%C", "", 0},
      {NewsKind::Murdered, std::string("Evil\x1b[2J\x07\x7f"), "", -250},
      {NewsKind::NewRank, "Nora", "Professional", 0},
      {NewsKind::NewLeader, "\x80\xfe name", "", 0},
      {NewsKind::NewDetective, "x", "", 0},
  };
  for (const auto& c : cases) {
    NewsEvent event = Event(c.kind, c.name, "03-14-2026", 2, 57);
    event.number = 9;
    event.extra = c.extra;
    event.pointsTenths = c.points;
    const std::string line = EncodeNewsEvent(event);
    // No byte a caller typed can end the line or split its fields.
    for (const char ch : line) EXPECT_GE(static_cast<unsigned char>(ch), 32) << line;
    // Nine fields always give eight separators: number, date, time, kind, name, the case of the
    // day, two more numbers, then extra, which may be empty.
    EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 8) << line;
    NewsEvent back;
    ASSERT_TRUE(DecodeNewsEvent(line, back)) << line;
    EXPECT_EQ(back.name, c.name);
    EXPECT_EQ(back.kind, c.kind);
    EXPECT_EQ(back.extra, c.extra);
    EXPECT_EQ(back.pointsTenths, c.points);
    EXPECT_EQ(back.number, 9);
    EXPECT_EQ(back.caseOfDay, 2);
    EXPECT_EQ(back.moves, 57);
    EXPECT_EQ(back.date, "03-14-2026");
  }
}

// A number of 0, a date not written month-day-year, an unknown kind, an empty name, an escape cut
// short or a case that is not a number each make the line no event.
TEST(NewsLineTest, LinesThatAreNoEventAreRefused) {
  for (const std::string_view line : {
           "",
           "1|03-14-2026|10:00:00|solve|Sam|1|2|3",          // a field short
           "1|03-14-2026|10:00:00|solve|Sam|1|2|3||",        // a field over
           "0|03-14-2026|10:00:00|solve|Sam|1|2|3|",         // no number
           "1|2026-03-14|10:00:00|solve|Sam|1|2|3|",         // no date
           "1|03-14-2026|10:00:00|arrested|Sam|1|2|3|",      // no kind
           "1|03-14-2026|10:00:00|solve||1|2|3|",            // no name
           "1|03-14-2026|10:00:00|solve|Sam%4|1|2|3|",       // an escape cut short
           "1|03-14-2026|10:00:00|solve|Sam|one|2|3|",       // no case number
       }) {
    NewsEvent event;
    EXPECT_FALSE(DecodeNewsEvent(line, event)) << line;
  }
}

TEST_F(NewsRecordTest, AppendsAreNumberedAndAnEventWrittenTwiceIsKeptOnce) {
  NewsEvent solve = Event(NewsKind::Solve, "Sam", "03-14-2026", 1, 40);
  bool appended = false;
  // AppendNews gives the first event number 1 and reports through appended whether a line was
  // written.
  ASSERT_EQ(AppendNews(directory_, solve, &appended), 0);
  EXPECT_TRUE(appended);
  EXPECT_EQ(solve.number, 1);
  // The same case's solve again (a step repeated after a kill): not written.
  NewsEvent again = Event(NewsKind::Solve, "Sam", "03-14-2026", 1, 44);
  // For a solve, the moves do not set it apart: the same name, date and case of the day make it a
  // repeat. A repeat is not written but still receives the held event's number.
  ASSERT_EQ(AppendNews(directory_, again, &appended), 0);
  EXPECT_FALSE(appended);
  EXPECT_EQ(again.number, 1);
  // Two wrong arrests in one case differ by their moves; the next case is another event.
  for (const NewsEvent& e : {Event(NewsKind::WrongArrest, "Sam", "03-14-2026", 2, 30),
                             Event(NewsKind::WrongArrest, "Sam", "03-14-2026", 2, 70),
                             Event(NewsKind::Solve, "Sam", "03-14-2026", 2, 90)}) {
    NewsEvent copy = e;
    ASSERT_EQ(AppendNews(directory_, copy, &appended), 0);
    EXPECT_TRUE(appended);
  }
  std::vector<NewsEvent> events;
  ASSERT_EQ(ReadNews(directory_, events), 0);
  ASSERT_EQ(events.size(), 4u);
  for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].number, static_cast<long long>(i + 1));
  EXPECT_EQ(events[0].moves, 40);
  // The file opens with a header line ended by CR LF, ahead of the first event.
  EXPECT_TRUE(FileText().starts_with("QUILLMOOR NEWS 1 0\r\n"));
}

TEST_F(NewsRecordTest, ALineCutShortByAKilledWriterIsNoEventAndIsCutOff) {
  NewsEvent first = Event(NewsKind::NewDetective, "Sam", "03-14-2026");
  ASSERT_EQ(AppendNews(directory_, first), 0);
  // Writes a fragment with no line end, as a writer killed mid-line would leave.
  ASSERT_EQ(AppendToFile(directory_.File(kNewsEventsFile), "2|03-14-2026|10:0"), 0);
  std::vector<NewsEvent> events;
  ASSERT_EQ(ReadNews(directory_, events), 0);
  EXPECT_EQ(events.size(), 1u);
  NewsEvent second = Event(NewsKind::NewDetective, "Nora", "03-14-2026");
  ASSERT_EQ(AppendNews(directory_, second), 0);
  // The fragment takes no number, so the next event is 2, and the append leaves none of the
  // fragment in the file.
  EXPECT_EQ(second.number, 2);
  ASSERT_EQ(ReadNews(directory_, events), 0);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].name, "Nora");
  EXPECT_EQ(FileText().find("10:0\r"), std::string::npos);
}

TEST_F(NewsRecordTest, ManyProcessesAppendingAtOnceLoseAndDoubleNothing) {
  constexpr int kWriters = 6;
  constexpr int kEach = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // Each child appends its own 25 events, which differ by moves so none is a repeat. It leaves
    // through _exit, so the test framework's exit handlers do not run in it. Its exit status says
    // whether any append failed.
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < kEach; ++i) {
        NewsEvent event = Event(NewsKind::WrongArrest, "node" + std::to_string(w), "03-14-2026", 1, i);
        failed += AppendNews(directory_, event) != 0;
      }
      ::_exit(failed == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<NewsEvent> events;
  ASSERT_EQ(ReadNews(directory_, events), 0);
  // 6 writers times 25 give 150 events, numbered 1 to 150 in file order with no gap or repeat, and
  // each key appears once.
  ASSERT_EQ(events.size(), static_cast<size_t>(kWriters * kEach));
  std::set<std::string> keys;
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].number, static_cast<long long>(i + 1));
    keys.insert(NewsEventKey(events[i]));
  }
  EXPECT_EQ(keys.size(), events.size());
}

TEST_F(NewsRecordTest, TheDailyTrimKeepsThisMonthAndTheOneBeforeAndNumbersGoOn) {
  const struct {
    std::string today;
    std::vector<std::string> kept;  // dates of the events kept
  } cases[] = {
      {"03-14-2026", {"02-28-2026", "03-01-2026", "03-14-2026"}},
      {"01-02-2026", {"12-31-2025", "01-15-2026"}},
      {"06-01-2026", {}},
  };
  for (const auto& c : cases) {
    // Removing the news folder starts each case from an empty record, so the six events are
    // numbered 1 to 6 every time.
    std::filesystem::remove_all(root_ / "news");
    for (const std::string date : {"11-30-2025", "12-31-2025", "01-15-2026" , "02-28-2026",
                                   "03-01-2026", "03-14-2026"}) {
      NewsEvent event = Event(NewsKind::NewDetective, "D" + date, date);
      ASSERT_EQ(AppendNews(directory_, event), 0);
    }
    // The trim keeps today's month and the month before it, across a year end too. On 01-02-2026,
    // December 2025 and January 2026 stay. On 06-01-2026 no event from May or June exists, so
    // nothing stays.
    ASSERT_EQ(TrimNews(directory_, c.today), 0);
    std::vector<NewsEvent> events;
    ASSERT_EQ(ReadNews(directory_, events), 0);
    std::vector<std::string> dates;
    for (const NewsEvent& e : events) dates.push_back(e.date);
    EXPECT_EQ(dates, c.kept) << c.today;
    NewsEvent next = Event(NewsKind::NewDetective, "After", "06-01-2026");
    ASSERT_EQ(AppendNews(directory_, next), 0);
    // Numbering goes on from the last number given, 6, not from the count kept, even when every
    // event was trimmed.
    EXPECT_EQ(next.number, 7) << c.today;
  }
}

}  // namespace
}  // namespace quill
