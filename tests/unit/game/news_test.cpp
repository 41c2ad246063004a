// What the news screen picks for a caller, the day's fewest moves beside a solve, and the line of
// his personal record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/arrest.h"
#include "game/end_game.h"
#include "game/news.h"
#include "game/news_screen.h"

namespace quill {
namespace {

// Builds a news event with the time fixed at 10:00:00. A test passes only the fields it checks;
// the rest keep these defaults (case 1, no moves, the default date).
NewsEvent Event(long long number, NewsKind kind, std::string name, int caseOfDay = 1,
                int moves = 0, std::string date = "03-14-2026") {
  NewsEvent event;
  event.number = number;
  event.kind = kind;
  event.name = std::move(name);
  event.date = std::move(date);
  event.time = "10:00:00";
  event.caseOfDay = caseOfDay;
  event.moves = moves;
  return event;
}

// Reduces events to their numbers, so a result compares as one ordered list and a failure prints
// that list.
std::vector<long long> Numbers(const std::vector<NewsEvent>& events) {
  std::vector<long long> numbers;
  for (const NewsEvent& e : events) numbers.push_back(e.number);
  return numbers;
}

TEST(NewsForCallerTest, OthersEventsSinceHisLastVisitNewestFirst) {
  // Events 1 to 10: one belongs to a hidden detective (4), and five are notes (6 to 10), of which
  // only 7 to 10 are their writers' current notes.
  std::vector<NewsEvent> events = {
      Event(1, NewsKind::NewDetective, "Nora"),  Event(2, NewsKind::Solve, "Nora", 1, 40),
      Event(3, NewsKind::Solve, "Sam", 1, 50),   Event(4, NewsKind::Murdered, "Hidden"),
      Event(5, NewsKind::WrongArrest, "Ivo"),    Event(6, NewsKind::Note, "Old"),
      Event(7, NewsKind::Note, "Ivo"),           Event(8, NewsKind::Note, "Nora"),
      Event(9, NewsKind::Note, "Pia"),           Event(10, NewsKind::Note, "Quin"),
  };
  std::vector<NewsDetective> detectives(6);
  detectives[0].name = "Hidden";
  detectives[0].hidden = true;
  // "Old" left a note since replaced (or removed): his old note's event shows no more.
  detectives[1].name = "Old";
  // Old's note number is 0, so his note event 6 matches no current note and never shows.
  detectives[1].noteNumber = 0;
  // Ivo, Nora, Pia and Quin get note numbers 7 to 10 (i + 5), each the number of his own note
  // event.
  for (size_t i = 2; i < 6; ++i) {
    detectives[i].name = std::vector<std::string>{"Ivo", "Nora", "Pia", "Quin"}[i - 2];
    detectives[i].note = "a note";
    detectives[i].noteNumber = static_cast<long long>(i + 5);
  }
  const struct {
    std::string own;
    long long seen;
    std::vector<long long> shown;
  } cases[] = {
      // Three notes at most, the newest; the caller's own events never.
      {"Sam", 0, {10, 9, 8, 5, 2, 1}},
      {"sam ", 2, {10, 9, 8, 5}},
      {"Nora", 0, {10, 9, 7, 5, 3}},
      {"Sam", 10, {}},
  };
  // For Sam with seen 0, the list drops 3 (his own), 4 (hidden), 6 (replaced) and 7 (the
  // fourth-newest note), leaving 10, 9, 8, 5, 2, 1. "sam " with seen 2 still drops event 3, so the
  // name matches despite case and a trailing blank. For Nora, her own note 8 goes and note 7 takes
  // its place among the three.
  for (const auto& c : cases)
    EXPECT_EQ(Numbers(NewsForCaller(events, detectives, c.own, c.seen)), c.shown) << c.own << c.seen;
}

TEST(NewsForCallerTest, TheDaysFewestMovesAreOfThatCaseAndDay) {
  const std::vector<NewsEvent> events = {
      Event(1, NewsKind::Solve, "A", 1, 60),
      Event(2, NewsKind::Solve, "B", 1, 44),
      Event(3, NewsKind::Solve, "C", 2, 20),
      Event(4, NewsKind::WrongArrest, "D", 1, 10),
      Event(5, NewsKind::Solve, "E", 1, 12, "03-13-2026"),
  };
  // Only solves of that date and case count: case 1 has 60 and 44, so the answer is 44. The wrong
  // arrest with 10 moves and the earlier day's 12 are left out.
  EXPECT_EQ(DayFewestMoves(events, "03-14-2026", 1), 44);
  EXPECT_EQ(DayFewestMoves(events, "03-14-2026", 2), 20);
  // A case nobody solved that day gives 0.
  EXPECT_EQ(DayFewestMoves(events, "03-14-2026", 3), 0);
  EXPECT_EQ(DayFewestMoves(events, "03-13-2026", 1), 12);
  EXPECT_EQ(DayFewestMovesText(57, 44), "Moves: 57, the day's fewest: 44");
}

TEST(NewsForCallerTest, ScreenLinesShowNoControlBytesAndFitTheScreen) {
  NewsEvent note = Event(1, NewsKind::Note, std::string("Evil\x1b[2J"));
  note.extra = std::string(200, 'x') + "\x07";
  const std::string line = NewsScreenLine(note);
  // The 200-character note is cut, so the whole line is 79 characters long.
  EXPECT_EQ(line.size(), 79u);
  for (const char c : line) EXPECT_GE(static_cast<unsigned char>(c), 32);
  // The escape byte shows as a blank and "[2J" stays as plain text. The date keeps only month and
  // day, and the time only hours and minutes.
  EXPECT_EQ(line.substr(0, 23), "03-14 10:00 Evil [2J le");
  EXPECT_EQ(NewsScreenLine(Event(2, NewsKind::Solve, "Sam", 2, 57)),
            "03-14 10:00 Sam solved case 2 in 57 moves for 0 points.");
}

TEST(NewsForCallerTest, ThePersonalRecordLine) {
  NewsDetective own;
  // A detective with no recorded best gives an empty line.
  EXPECT_EQ(PersonalRecordText(own), "");
  // Points are kept in tenths: 412 shows as 41.2.
  own.bestPointsTenths = 412;
  own.bestMoves = 44;
  own.bestDate = "03-14-2026";
  own.streak = 2;
  own.bestStreak = 5;
  EXPECT_EQ(PersonalRecordText(own),
            "Best case: 41.2 points in 44 moves (03-14-2026); 2 solved in a row, best 5.");
}

}  // namespace
}  // namespace quill
