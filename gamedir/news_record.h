// The news of a game directory: what its detectives did (cases solved, wrong arrests, murders,
// new detectives, new ranks, the month's leader changing), for the game's news screen, the
// board's web page and its feed. It lives in the folder "news" of the game directory, never in
// the register, whose records older programs read.
//
// "news/events.txt", text lines ending CR LF:
//
//   QUILLMOOR NEWS 1 <base>                 the format's version, then the highest number given
//                                           before the last trim (numbers are never given twice)
//   <number>|<date>|<time>|<kind>|<name>|<case>|<moves>|<points>|<extra>
//
//   number  1, 2, 3...: one more than the one before, never reused, so a reader that remembers
//           the last number it showed finds what is new
//   date    MM-DD-YYYY of the day played, time HH:MM:SS
//   kind    solve, wrong, murdered, new, rank, leader, note
//   name    the detective's name (never the board user's name), with '%', '|' and bytes below
//           32 or 127 written as %XX
//   case    which case of the day (1..8), moves the moves made, points the case's points in
//           whole tenths (may be negative); 0 where the kind has none
//   extra   the career points after the case (whole tenths) for "solve" and "murdered", for the
//           picture of the month's points; the new rank's title for "rank", the note's text for
//           "note" (a note is shown only
//           while it is still its detective's note: news/detectives.txt); empty otherwise
//           (escaped like the name)
//
// Every writer holds the exclusive lock of "news/news.lck" while it reads and writes the file, so
// events are appended one at a time. An event is one write of one whole line; a line cut short
// by a killed writer (no line end) is no event, and the next writer cuts it off before its own.
// An event whose key (kind, name, day, case and, for a wrong arrest, the moves) is already in the
// file is not written again, so a step repeated after a hang-up or a kill never doubles it. The
// daily trim rewrites the file whole (a temporary file renamed over it), so readers need no lock.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedir/game_directory.h"
#include "platform/locked_file.h"

namespace quill {

inline constexpr const char* kNewsFolder = "news";
inline constexpr const char* kNewsEventsFile = "news/events.txt";
inline constexpr const char* kNewsLockFile = "news/news.lck";
inline constexpr std::string_view kNewsHeader = "QUILLMOOR NEWS 1";

enum class NewsKind { Solve, WrongArrest, Murdered, NewDetective, NewRank, NewLeader, Note };

struct NewsEvent {
  long long number = 0;  ///< given by the append
  std::string date;      ///< MM-DD-YYYY
  std::string time;      ///< HH:MM:SS
  NewsKind kind = NewsKind::Solve;
  std::string name;  ///< the detective's name, trailing blanks trimmed
  int caseOfDay = 0;
  int moves = 0;
  long long pointsTenths = 0;
  std::string extra;
};

/// Text as the news files keep it: '%', '|' and bytes below 32 or 127 written as %XX, and back
/// (false for a broken escape).
std::string NewsEscaped(std::string_view text);
bool NewsUnescaped(std::string_view text, std::string& out);

/// Holds the news lock, making the folder "news" first when missing. Returns 0 or an error number.
int LockNews(const GameDirectory& directory, LockedFile& lock);

/// The word a kind is stored as, and back (false for a word that is no kind).
std::string_view NewsKindWord(NewsKind kind);
bool NewsKindFromWord(std::string_view word, NewsKind& kind);

/// One event's line, without its line end, and back (false for a line that is no event).
std::string EncodeNewsEvent(const NewsEvent& event);
bool DecodeNewsEvent(std::string_view line, NewsEvent& event);

/// What makes two events one: appended twice, it is kept once (a case's ending by detective, day
/// and case; a wrong arrest also by its moves; a leader also by his points; a rank or a note also
/// by its text).
std::string NewsEventKey(const NewsEvent& event);

/// The events of a file's text, oldest first (lines that are no event are passed over) and the
/// header's base number (0 when missing).
std::vector<NewsEvent> ParseNewsText(std::string_view text, long long* base = nullptr);
/// The file's text for `events` after `base`.
std::string NewsText(const std::vector<NewsEvent>& events, long long base);

/// What happened, in one sentence of plain text as callers and the web read it ("Sam solved case
/// 2 in 57 moves for 38.6 points."). Names and notes are given as stored: whoever shows the
/// sentence makes it safe for its screen or page.
std::string NewsEventText(const NewsEvent& event);
/// Whole tenths as points are shown: "38.6", "40", "-25".
std::string NewsPointsText(long long tenths);

/// "YYYYMM" of a MM-DD-YYYY date, for comparing months ("" for no date).
std::string NewsMonthOf(std::string_view date);

/// The news of `directory`, oldest first; a missing file is no news. Returns 0 or an error number.
int ReadNews(const GameDirectory& directory, std::vector<NewsEvent>& events);

/// Appends `event` under the news lock unless its key is already there, giving it its number (or
/// the number of the event already there; `appended` tells whether it was written). `decide`, when given, is called under the same lock
/// with the events already there and may cancel the append by returning false (the month's
/// leader is decided against the last one noted). Returns 0 or an error number.
using NewsDecision = std::function<bool(const std::vector<NewsEvent>& events, NewsEvent& event)>;
int AppendNews(const GameDirectory& directory, NewsEvent& event, bool* appended = nullptr,
               const NewsDecision& decide = {});

/// The daily trim: keeps the events of the month of `today` (MM-DD-YYYY) and of the month before
/// it, rewriting the file whole under the news lock. Returns 0 or an error number.
int TrimNews(const GameDirectory& directory, std::string_view today);

}  // namespace quill
