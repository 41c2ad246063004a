/*
 * Builds the start-of-visit news screen from the news file and the detectives' lines.
 * ShowNewsSinceLastVisit reads both and picks what is new with NewsForCaller, which filters
 * through NewsShows. It pages that through ShowNewsPage and only afterwards moves the caller's
 * seen mark to the newest event number. Event numbers order the news: any event numbered above the
 * caller's mark is unseen.
 */
#include "game/news_screen.h"

#include <algorithm>

#include "doorkit/color_codes.h"
#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/input.h"
#include "game/game_state.h"
#include "game/message_rows.h"
#include "game/news.h"
#include "gamedir/detective_record.h"
#include "platform/cp437.h"
#include "platform/text.h"

namespace quill {

bool NewsShows(const NewsEvent& event, const std::vector<NewsDetective>& detectives) {
  const NewsDetective* detective = FindNewsDetective(detectives, event.name);
  // A name with no line is shown, except for notes, which need their detective's current note
  // number.
  if (detective && detective->hidden) return false;
  if (event.kind == NewsKind::Note)
    return detective && detective->noteNumber == event.number && !detective->note.empty();
  return true;
}

std::vector<NewsEvent> NewsForCaller(const std::vector<NewsEvent>& events,
                                     const std::vector<NewsDetective>& detectives,
                                     std::string_view ownName, long long seen) {
  const std::string own = FoldedDetectiveName(ownName);
  std::vector<NewsEvent> news;
  int notes = 0;
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    if (it->number <= seen) continue;
    if (FoldedDetectiveName(it->name) == own || !NewsShows(*it, detectives)) continue;
    // Notes are counted only after the other filters pass, so with five unseen notes the three
    // newest show. Events of other kinds keep being added.
    if (it->kind == NewsKind::Note && ++notes > kNotesShown) continue;
    news.push_back(*it);
  }
  return news;
}

std::string NewsScreenLine(const NewsEvent& event) {
  // Dates are kept as MM-DD-YYYY and times as HH:MM:SS, so the first five characters give MM-DD
  // and HH:MM.
  std::string line = event.date.substr(0, 5) + " " + event.time.substr(0, 5) + " " +
                     ControlCodesAsBlanks(NewsEventText(event));
  if (line.size() > 79) line.resize(79);
  return line;
}

namespace {

// One screen of news from `first`; returns true when the caller asks for more.
bool ShowNewsPage(Door& door, const std::vector<NewsEvent>& news, size_t first) {
  ClearScreen(door, Black);
  Display(door, "News of the house since your last visit", {.fore = Yellow, .row = 1, .center = true});
  // Lines start on row 3, at most 18 per page: with 40 items the pages start at 0, 18 and 36.
  const size_t end = std::min(news.size(), first + kNewsLinesPerScreen);
  int row = 3;
  for (size_t i = first; i < end; ++i, ++row) {
    const NewsEvent& event = news[i];
    const Color fore = event.kind == NewsKind::Solve      ? LightGreen
                       : event.kind == NewsKind::Murdered ? LightRed
                       : event.kind == NewsKind::Note     ? LightCyan
                                                          : White;
    Display(door, NewsScreenLine(event), {.fore = fore, .row = row, .col = 1});
  }
  const bool more = end < news.size();
  Display(door,
          more ? "Press }any key} to go on, ^M^ for more news." : "Press }any key} to go on.",
          {.fore = LightCyan, .row = kPromptRow, .col = 1, .markup = true});
  // The key is upper-cased, so m works too; on the last page M only goes on.
  const std::string key = UpperCase(GetInput(door, KeyOnMessageRow()));
  return more && key == "M";
}

}  // namespace

void ShowNewsSinceLastVisit(Game& game) {
  std::vector<NewsEvent> events;
  std::vector<NewsDetective> detectives;
  if (ReadNews(game.door.gameDirectory, events) != 0 ||
      ReadNewsDetectives(game.door.gameDirectory, detectives) != 0)
    return;
  const long long last = events.empty() ? 0 : events.back().number;
  const std::string own = NewsName(game);
  const NewsDetective* line = FindNewsDetective(detectives, own);
  // A detective's first visit has no last visit to tell news since: he starts reading from now.
  const long long seen = line ? line->seen : last;
  const std::vector<NewsEvent> news = NewsForCaller(events, detectives, own, seen);
  if (!news.empty()) {
    size_t first = 0;
    while (ShowNewsPage(game.door, news, first)) first += kNewsLinesPerScreen;
    ClearScreen(game.door, Black);
  }
  // A known caller whose mark already reaches the newest event needs no write.
  if (line && last <= seen) return;
  // Read once the caller has seen it: a caller who hangs up on the screen sees it again.
  UpdateNewsDetective(game.door.gameDirectory, own, [last, known = line != nullptr](NewsDetective& detective) {
    // Another node may have moved his mark meanwhile: a known line already at or past `last` is
    // left unwritten, and the max keeps the mark from going back.
    if (known && detective.seen >= last) return false;
    detective.seen = std::max(detective.seen, last);
    return true;
  });
}

}  // namespace quill
