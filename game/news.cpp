/*
 * Tells the news file what happened during a visit and keeps the detective's own line beside it.
 * Each public function builds an event through EventOf (today's date, the clock's time, the
 * trimmed name) and hands it to AppendNews. Solves, murders and notes then change his own line
 * through UpdateNewsDetective. A failed write only reaches the error log, so no caller checks a
 * result. NoteSolve and NoteMurder need the record in memory to already hold the new points, with
 * `pointsBefore` holding the old ones, because both the rank and the murder's points come from
 * that difference.
 */
#include "game/news.h"

#include <algorithm>

#include "doorkit/door.h"
#include "doorkit/error_trap.h"
#include "game/case_files.h"
#include "game/game_state.h"
#include "gamedir/detective_record.h"
#include "gamedir/ranks.h"
#include "gamedir/register_file.h"
#include "gamedir/top_ten.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace quill {
namespace {

NewsEvent EventOf(const Game& game, NewsKind kind) {
  NewsEvent event;
  event.kind = kind;
  event.date = TodayText(game);
  event.time = TimeText(game.door.clock.Now());
  event.name = NewsName(game);
  return event;
}

void LogFailure(const Game& game, int error, std::string_view what) {
  AppendToErrorLog(game.door, "Vantry: the news could not note " + std::string(what) + ": " +
                                  ErrorReport(error));
}

// The appended flag is not asked for here; only NoteSolve needs it. A non-empty `decide` is given
// to AppendNews to judge the event against the news already written (see NoteLeader).
void Append(const Game& game, NewsEvent event, std::string_view what,
            const NewsDecision& decide = {}) {
  if (const int error = AppendNews(game.door.gameDirectory, event, nullptr, decide); error != 0)
    LogFailure(game, error, what);
}

// Only a change of title is news: if both totals map to the same CareerRankFor title, nothing is
// appended.
void NoteRank(Game& game, long long pointsBefore) {
  const std::string before = CareerRankFor(pointsBefore).title;
  const std::string now = CareerRankFor(PointsTenths(game.record)).title;
  if (before == now) return;
  NewsEvent event = EventOf(game, NewsKind::NewRank);
  event.caseOfDay = CaseNumber(game.record);
  event.extra = now;
  Append(game, event, "a new rank");
}

// The change returns whether the line should be written. The murder's change returns false when
// the streak is already 0, so it asks for no write.
void UpdateOwnLine(Game& game, const std::function<bool(NewsDetective&)>& change) {
  if (const int error = UpdateNewsDetective(game.door.gameDirectory, NewsName(game), change);
      error != 0)
    LogFailure(game, error, "the detective's own record");
}

}  // namespace

std::string NewsName(const Game& game) {
  return std::string(TrailingBlanksTrimmed(game.record.detectiveName));
}

void NoteSolve(Game& game, long long casePointsTenths, long long pointsBefore) {
  NewsEvent event = EventOf(game, NewsKind::Solve);
  event.caseOfDay = CaseNumber(game.record);
  event.moves = game.movesMade;
  event.pointsTenths = casePointsTenths;
  // `extra` carries his career total in tenths after the solve; PointsSvg reads it back to draw
  // the month's points.
  event.extra = std::to_string(PointsTenths(game.record));
  bool appended = false;
  if (const int error = AppendNews(game.door.gameDirectory, event, &appended); error != 0)
    LogFailure(game, error, "a solve");
  // A solve told before (a repeated step) is not counted again in his record.
  if (appended) {
    const std::string date = event.date;
    // A streak of 2 with a best of 2 becomes 3 and 3. The best case is replaced on his first solve
    // (no bestDate yet) or by more points, never by fewer moves.
    UpdateOwnLine(game, [&](NewsDetective& own) {
      own.streak += 1;
      own.bestStreak = std::max(own.bestStreak, own.streak);
      if (own.bestDate.empty() || casePointsTenths > own.bestPointsTenths) {
        own.bestPointsTenths = casePointsTenths;
        own.bestMoves = event.moves;
        own.bestDate = date;
      }
      return true;
    });
  }
  // NoteRank runs whether or not the solve was appended.
  NoteRank(game, pointsBefore);
}

void NoteMurder(Game& game, long long pointsBefore) {
  NewsEvent event = EventOf(game, NewsKind::Murdered);
  event.caseOfDay = CaseNumber(game.record);
  event.moves = game.movesMade;
  // The murder's points are the change to his total, not a case score: 5000 tenths before and 4500
  // after gives -500.
  event.pointsTenths = PointsTenths(game.record) - pointsBefore;
  event.extra = std::to_string(PointsTenths(game.record));
  Append(game, event, "a murder");
  UpdateOwnLine(game, [](NewsDetective& own) {
    if (own.streak == 0) return false;
    own.streak = 0;
    return true;
  });
  NoteRank(game, pointsBefore);
}

void NoteWrongArrest(Game& game) {
  NewsEvent event = EventOf(game, NewsKind::WrongArrest);
  event.caseOfDay = CaseNumber(game.record);
  event.moves = game.movesMade;
  Append(game, event, "a wrong arrest");
}

void NoteNewDetective(Game& game) {
  Append(game, EventOf(game, NewsKind::NewDetective), "a new detective");
}

void NoteLeader(Game& game) {
  std::vector<DetectiveRecord> records;
  if (ReadRegister(game.door.gameDirectory, records) != 0) return;
  // The first entry of ChooseTopTen is the register index of first place; below 0 means nobody
  // holds it. A register that cannot be read skips the note without logging.
  const int first = ChooseTopTen(records)[0];
  if (first < 0) return;
  NewsEvent event = EventOf(game, NewsKind::NewLeader);
  event.name = std::string(TrailingBlanksTrimmed(records[static_cast<size_t>(first)].detectiveName));
  event.pointsTenths = PointsTenths(records[static_cast<size_t>(first)]);
  const std::string month = NewsMonthOf(event.date);
  // Decided under the news lock against the last leader noted this month, so two nodes that
  // finish together note one change, not two.
  Append(game, event, "the month's leader", [&](const std::vector<NewsEvent>& events, NewsEvent&) {
    // Newest first, the last leader noted this month decides: a different folded name is a change.
    // No leader noted this month means this one is news.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->kind != NewsKind::NewLeader || NewsMonthOf(it->date) != month) continue;
      return FoldedDetectiveName(it->name) != FoldedDetectiveName(event.name);
    }
    return true;
  });
}

void LeaveNote(Game& game, const std::string& note) {
  NewsEvent event = EventOf(game, NewsKind::Note);
  event.extra = note;
  // Unlike Append, a failure here also leaves his own line alone, so the line is not pointed at a
  // note that was not written.
  if (const int error = AppendNews(game.door.gameDirectory, event); error != 0) {
    LogFailure(game, error, "a note");
    return;
  }
  UpdateOwnLine(game, [&](NewsDetective& own) {
    own.note = note;
    // The own line keeps the note's event number. NewsShows shows a note only while that number
    // matches, so his newer note hides the older one.
    own.noteNumber = event.number;
    return true;
  });
}

int DayFewestMoves(const std::vector<NewsEvent>& events, std::string_view date, int caseOfDay) {
  int fewest = 0;
  for (const NewsEvent& event : events) {
    if (event.kind != NewsKind::Solve || event.date != date || event.caseOfDay != caseOfDay)
      continue;
    // 0 stands for none found, so the first matching solve sets it: solves of 14 and 9 moves give
    // 9.
    if (fewest == 0 || event.moves < fewest) fewest = event.moves;
  }
  return fewest;
}

NewsDetective OwnNewsLine(const Game& game) {
  std::vector<NewsDetective> detectives;
  // A read failure is not checked; the lookup then finds nothing and a fresh line is returned, as
  // for a detective with none.
  ReadNewsDetectives(game.door.gameDirectory, detectives);
  if (const NewsDetective* own = FindNewsDetective(detectives, NewsName(game))) return *own;
  NewsDetective fresh;
  fresh.name = NewsName(game);
  return fresh;
}

}  // namespace quill
