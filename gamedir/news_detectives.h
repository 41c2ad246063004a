// What the news keeps of each detective, beside the news itself in the folder "news": the last
// event he was shown, his personal record (best case, solves in a row), his note for the next
// detective and whether the sysop leaves him out of the news and the web. Kept apart from the
// register, whose records older programs read.
//
// "news/detectives.txt", text lines ending CR LF, rewritten whole (a temporary file renamed over
// it) under the news lock ("news/news.lck"):
//
//   QUILLMOOR DETECTIVES 1
//   <name>|<seen>|<best points>|<best moves>|<best date>|<streak>|<best streak>|<hidden>|<note number>|<note>
//
//   name         the detective's name (escaped as in the news: '%', '|' and control bytes as %XX);
//                one line per name as FoldedDetectiveName compares names
//   seen         the number of the last news event shown to him
//   best ...     his best case: points in whole tenths, its moves and day (0, 0, "" before any)
//   streak       cases solved in a row now, and his most ever
//   hidden       1 when the sysop leaves him out of the news and the web
//   note         his note for the next detective (escaped), and the number of the news event
//                "note" that brought it (the news shows that event while it is still his note)
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedir/game_directory.h"

namespace quill {

inline constexpr const char* kNewsDetectivesFile = "news/detectives.txt";
inline constexpr std::string_view kNewsDetectivesHeader = "QUILLMOOR DETECTIVES 1";
/// The most characters a note holds.
inline constexpr size_t kNoteLength = 60;

struct NewsDetective {
  std::string name;
  long long seen = 0;
  long long bestPointsTenths = 0;
  int bestMoves = 0;
  std::string bestDate;
  int streak = 0;
  int bestStreak = 0;
  bool hidden = false;
  long long noteNumber = 0;  ///< the news event that brought the note, 0 for none
  std::string note;
};

std::string EncodeNewsDetective(const NewsDetective& detective);
bool DecodeNewsDetective(std::string_view line, NewsDetective& detective);
std::vector<NewsDetective> ParseNewsDetectives(std::string_view text);
std::string NewsDetectivesText(const std::vector<NewsDetective>& detectives);

/// The detectives' lines of `directory`; a missing file holds none. Returns 0 or an error number.
int ReadNewsDetectives(const GameDirectory& directory, std::vector<NewsDetective>& detectives);

/// The line of `name` in `detectives`, or nullptr.
const NewsDetective* FindNewsDetective(const std::vector<NewsDetective>& detectives,
                                       std::string_view name);

/// Under the news lock: reads the lines, hands `change` the line of `name` (a new one, seen 0,
/// when there is none) and writes them all back when it returns true. Returns 0 or an error
/// number.
int UpdateNewsDetective(const GameDirectory& directory, std::string_view name,
                        const std::function<bool(NewsDetective&)>& change);

/// Under the news lock: hands `change` every line, and writes them back when it returns true
/// (for the sysop's tool, which removes notes and lines).
int UpdateNewsDetectives(const GameDirectory& directory,
                         const std::function<bool(std::vector<NewsDetective>&)>& change);

/// A note as it is kept: every byte below 32 or 127 (a caller's escape sequence, a bell, a line
/// end) becomes a blank, blanks at both ends are trimmed, and it is cut to kNoteLength.
std::string CleanNote(std::string_view typed);

}  // namespace quill
