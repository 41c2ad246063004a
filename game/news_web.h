// The board's web page and feed, written into the folder "web" of the game directory (a folder of
// their own, so a web server pointed at it never serves the register or any other game file):
//
//   web/index.html   the Hall of Fame, the news and, on a league board, the league's standings:
//                    plain HTML without script, in the game's colours, readable on a phone
//   web/news.atom    the news as an Atom feed, one entry per event
//   web/points.svg   the month's top detectives' career points day by day
//
// Written at the end of every visit and by the daily maintenance, each file replaced whole.
// Detectives the sysop left out of the news are left out of all three; notes for the next
// detective stay in the game. Every text from the register or the news is escaped for the page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gamedir/detective_record.h"
#include "gamedir/game_directory.h"
#include "gamedir/news_detectives.h"
#include "gamedir/news_record.h"
#include "platform/clock.h"

namespace quill {

inline constexpr const char* kWebFolder = "web";
/// The files of the folder "web", the only ones a server may hand out from it.
inline constexpr const char* kWebFiles[] = {"index.html", "news.atom", "points.svg"};

/// What the three files are made of.
struct NewsWebInputs {
  std::vector<DetectiveRecord> register_;   ///< the register's records
  std::vector<NewsEvent> events;            ///< the news, oldest first
  std::vector<NewsDetective> detectives;    ///< who is left out
  std::string leaguePage;                   ///< league.txt on a league board, else empty
  ClockReading now;                         ///< local time of writing
  std::string feedId;                       ///< what tells this board's feed from others'
};

/// Text made safe inside HTML or XML: code page 437 shown as UTF-8, control bytes as blanks, and
/// & < > " ' as references.
std::string WebText(std::string_view stored);

/// The events the web shows, newest first: no notes, nobody left out, at most `most`.
std::vector<NewsEvent> WebEvents(const NewsWebInputs& inputs, size_t most);

std::string NewsPageHtml(const NewsWebInputs& inputs);
std::string NewsFeedAtom(const NewsWebInputs& inputs);
std::string PointsSvg(const NewsWebInputs& inputs);

/// Reads what the files need and writes them. Returns 0 or an error number.
int WriteNewsWeb(const GameDirectory& directory, const ClockReading& now);

}  // namespace quill
