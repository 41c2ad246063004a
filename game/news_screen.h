// The news screen at the start of a visit: what the other detectives did since the caller's last
// visit, newest first, one screen at a time (M for more, any other key goes on). A caller with
// nothing new sees no screen at all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gamedir/news_detectives.h"
#include "gamedir/news_record.h"

namespace quill {

struct Game;

/// The most notes for the next detective shown at once: the newest.
inline constexpr int kNotesShown = 3;
/// News lines on one screen.
inline constexpr int kNewsLinesPerScreen = 18;

/// What is new for the detective `ownName` who last saw event `seen`, newest first: the other
/// detectives' events after it, leaving out detectives the sysop left out of the news, notes that
/// are no longer their detective's note, and all but the kNotesShown newest notes.
std::vector<NewsEvent> NewsForCaller(const std::vector<NewsEvent>& events,
                                     const std::vector<NewsDetective>& detectives,
                                     std::string_view ownName, long long seen);

/// True when the news shows `event` at all (its detective not left out; a note still his note).
bool NewsShows(const NewsEvent& event, const std::vector<NewsDetective>& detectives);

/// One line of the news screen: "MM-DD HH:MM " and the event's sentence, control bytes shown as
/// blanks, cut to 79 characters.
std::string NewsScreenLine(const NewsEvent& event);

/// Shows the news since the caller's last visit, when there is any, and notes what he has seen. A
/// detective the news has not met before (his first visit) starts from the news as it is now.
void ShowNewsSinceLastVisit(Game& game);

}  // namespace quill
