/*
 * Keeps the news: a file of numbered events, one bar-separated line each, after a header carrying
 * a base number. Escaping keeps names and extras on one line. AppendNews adds an event under the
 * news lock, skipping one whose NewsEventKey is already there and numbering a new one past both
 * the base and the last event. TrimNews keeps this month and the last, and stores the highest
 * number given as the new base, so numbering goes on past dropped events.
 */
#include "gamedir/news_record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "platform/directories.h"
#include "platform/files.h"
#include "platform/locked_file.h"

namespace quill {
namespace {

// Indexed by the NewsKind value: a word's position is the kind it names when written and read.
constexpr std::array<std::string_view, 7> kKindWords = {"solve", "wrong",  "murdered", "new",
                                                        "rank",  "leader", "note"};

// '%' so every '%' starts an escape, '|' because it separates fields, control bytes so no CR or LF
// breaks a line.
bool NeedsEscape(unsigned char c) { return c < 32 || c == 127 || c == '%' || c == '|'; }

}  // namespace

// Each such byte becomes '%' and two upper-case hex digits: "a|b" becomes "a%7Cb".
std::string NewsEscaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (NeedsEscape(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Also takes lower-case hex. A '%' needs two hex digits after it, so "x%4" and "%G1" fail; on
// failure `out` holds a partial result, which is why callers decode into a local first.
bool NewsUnescaped(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Checks only the MM-DD-YYYY shape; values are not range-checked, so "99-99-0000" passes.
bool IsDate(std::string_view date) {
  if (date.size() != 10 || date[2] != '-' || date[5] != '-') return false;
  for (const size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (date[i] < '0' || date[i] > '9') return false;
  return true;
}

std::string Header(long long base) { return std::string(kNewsHeader) + " " + std::to_string(base); }

}  // namespace

std::string_view NewsKindWord(NewsKind kind) { return kKindWords[static_cast<size_t>(kind)]; }

bool NewsKindFromWord(std::string_view word, NewsKind& kind) {
  for (size_t i = 0; i < kKindWords.size(); ++i) {
    if (kKindWords[i] == word) {
      kind = static_cast<NewsKind>(i);
      return true;
    }
  }
  return false;
}

// Date and time are written unescaped; DecodeNewsEvent refuses a line whose date or time lacks its
// shape.
std::string EncodeNewsEvent(const NewsEvent& event) {
  return std::to_string(event.number) + "|" + event.date + "|" + event.time + "|" +
         std::string(NewsKindWord(event.kind)) + "|" + NewsEscaped(event.name) + "|" +
         std::to_string(event.caseOfDay) + "|" + std::to_string(event.moves) + "|" +
         std::to_string(event.pointsTenths) + "|" + NewsEscaped(event.extra);
}

// Same split as the detectives' lines, nine fields. An event needs a number of at least 1, a dated
// day, an 8-character time, a known kind word and a name.
bool DecodeNewsEvent(std::string_view line, NewsEvent& event) {
  std::array<std::string_view, 9> fields;
  if (std::count(line.begin(), line.end(), '|') != static_cast<long>(fields.size() - 1))
    return false;
  size_t count = 0;
  while (count < fields.size()) {
    const size_t bar = line.find('|');
    fields[count++] = line.substr(0, bar);
    if (bar == std::string_view::npos) {
      line = {};
      break;
    }
    line.remove_prefix(bar + 1);
  }
  if (count != fields.size() || !line.empty()) return false;
  NewsEvent read;
  if (!ParseNumber(fields[0], read.number) || read.number < 1) return false;
  if (!IsDate(fields[1]) || fields[2].size() != 8) return false;
  read.date = fields[1];
  read.time = fields[2];
  if (!NewsKindFromWord(fields[3], read.kind)) return false;
  if (!NewsUnescaped(fields[4], read.name) || read.name.empty()) return false;
  if (!ParseNumber(fields[5], read.caseOfDay) || !ParseNumber(fields[6], read.moves) ||
      !ParseNumber(fields[7], read.pointsTenths))
    return false;
  if (!NewsUnescaped(fields[8], read.extra)) return false;
  event = std::move(read);
  return true;
}

// Events with equal keys are one event. Each key holds kind, name, day and case; a wrong arrest
// adds its moves, a new leader its points, a rank or note its text, so two different notes on one
// day stay apart.
std::string NewsEventKey(const NewsEvent& event) {
  std::string key = std::string(NewsKindWord(event.kind)) + "|" + NewsEscaped(event.name) + "|" +
                    event.date + "|" + std::to_string(event.caseOfDay);
  switch (event.kind) {
    case NewsKind::WrongArrest:
      return key + "|" + std::to_string(event.moves);
    case NewsKind::NewLeader:
      return key + "|" + std::to_string(event.pointsTenths);
    case NewsKind::NewRank:
    case NewsKind::Note:
      return key + "|" + NewsEscaped(event.extra);
    default:
      // A case's ending is one event however it was told: the career points after it may differ
      // when a step is repeated.
      return key;
  }
}

// Only the first line may be the header; the number after its blank becomes *base, which stays 0
// when absent or unreadable. A first line that is no header is read as an event.
std::vector<NewsEvent> ParseNewsText(std::string_view text, long long* base) {
  std::vector<NewsEvent> events;
  if (base) *base = 0;
  bool first = true;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // A line without its end was cut short by a writer that died: it is no event.
    if (end == std::string_view::npos) break;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (first) {
      first = false;
      if (line.starts_with(kNewsHeader)) {
        long long value = 0;
        if (base && line.size() > kNewsHeader.size() + 1 &&
            ParseNumber(line.substr(kNewsHeader.size() + 1), value))
          *base = value;
        continue;
      }
    }
    NewsEvent event;
    if (DecodeNewsEvent(line, event)) events.push_back(std::move(event));
  }
  return events;
}

std::string NewsText(const std::vector<NewsEvent>& events, long long base) {
  std::string text = Header(base) + "\r\n";
  for (const NewsEvent& event : events) text += EncodeNewsEvent(event) + "\r\n";
  return text;
}

// 477 gives "47.7", 470 gives "47", -5 gives "-0.5": the tenth is shown only when it is not zero.
std::string NewsPointsText(long long tenths) {
  const long long magnitude = tenths < 0 ? -tenths : tenths;
  std::string text = (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) text += "." + std::to_string(magnitude % 10);
  return text;
}

std::string NewsEventText(const NewsEvent& event) {
  const std::string inCase = "case " + std::to_string(event.caseOfDay);
  switch (event.kind) {
    case NewsKind::Solve:
      return event.name + " solved " + inCase + " in " + std::to_string(event.moves) +
             " moves for " + NewsPointsText(event.pointsTenths) + " points.";
    case NewsKind::WrongArrest:
      return event.name + " arrested the wrong suspect in " + inCase + ".";
    case NewsKind::Murdered:
      return event.name + " was murdered by the killer in " + inCase + ".";
    case NewsKind::NewDetective:
      return event.name + " joined the house as a new detective.";
    case NewsKind::NewRank:
      return event.name + " is now ranked " + event.extra + ".";
    case NewsKind::NewLeader:
      return event.name + " leads the month with " + NewsPointsText(event.pointsTenths) +
             " points.";
    case NewsKind::Note:
      return event.name + " left a note: \"" + event.extra + "\"";
  }
  return event.name;
}

// MM-DD-YYYY becomes YYYYMM; anything not shaped as a date gives "".
std::string NewsMonthOf(std::string_view date) {
  if (!IsDate(date)) return "";
  return std::string(date.substr(6, 4)) + std::string(date.substr(0, 2));
}

// Missing file or folder means no events; on another error `events` is left as it was.
int ReadNews(const GameDirectory& directory, std::vector<NewsEvent>& events) {
  std::string text;
  const int error = ReadWholeFile(directory.File(kNewsEventsFile), text);
  if (error == error::kFileNotFound || error == error::kPathNotFound) {
    events.clear();
    return 0;
  }
  if (error != 0) return error;
  events = ParseNewsText(text);
  return 0;
}

int LockNews(const GameDirectory& directory, LockedFile& lock) {
  if (const int error = MakeDirectories(directory.File(kNewsFolder)); error != 0) return error;
  return lock.Open(directory.File(kNewsLockFile), LockMode::Exclusive, true, kNewsLockFile);
}

// Under the news lock and an exclusive hold on the events file: read it, cut a half-written tail,
// look for the same key. A match gives `event` the old number and writes nothing, and `decide` may
// refuse too. Otherwise the line goes at the end, after a new header when the file was empty.
int AppendNews(const GameDirectory& directory, NewsEvent& event, bool* appended,
               const NewsDecision& decide) {
  if (appended) *appended = false;
  LockedFile lock;
  if (const int error = LockNews(directory, lock); error != 0) return error;
  LockedFile file;
  if (const int error =
          file.Open(directory.File(kNewsEventsFile), LockMode::Exclusive, true, kNewsEventsFile);
      error != 0)
    return error;
  off_t size = 0;
  if (const int error = file.Size(size); error != 0) return error;
  std::string text;
  if (size > 0) {
    if (const int error = file.ReadAt(0, static_cast<size_t>(size), text); error != 0)
      return error;
  }
  // The tail of a writer killed in the middle of its line is cut off before the next line.
  const size_t whole = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
  if (whole < text.size()) {
    text.resize(whole);
    if (const int error = file.Truncate(static_cast<off_t>(whole)); error != 0) return error;
  }
  long long base = 0;
  const std::vector<NewsEvent> events = ParseNewsText(text, &base);
  const std::string key = NewsEventKey(event);
  for (const NewsEvent& old : events) {
    if (NewsEventKey(old) == key) {
      event.number = old.number;
      return 0;
    }
  }
  if (decide && !decide(events, event)) return 0;
  // After a trim the base may exceed every kept number: base 40 with last event 35 gives 41.
  event.number = std::max(base, events.empty() ? 0 : events.back().number) + 1;
  std::string bytes;
  if (text.empty()) bytes = Header(0) + "\r\n";
  bytes += EncodeNewsEvent(event) + "\r\n";
  if (const int error = file.WriteAt(static_cast<off_t>(text.size()), bytes); error != 0)
    return error;
  if (appended) *appended = true;
  return file.Release();
}

// Keeps events of today's month and the month before; a bad `today` is an error with nothing
// touched.
int TrimNews(const GameDirectory& directory, std::string_view today) {
  const std::string month = NewsMonthOf(today);
  if (month.empty()) return error::kIllegalFunctionCall;
  // The month before: a caller back on the first of a month still reads the last days of the old.
  int year = 0;
  int number = 0;
  ParseNumber(std::string_view(month).substr(0, 4), year);
  ParseNumber(std::string_view(month).substr(4, 2), number);
  // January steps back to December of the year before.
  if (--number < 1) {
    number = 12;
    --year;
  }
  char before[8];
  std::snprintf(before, sizeof before, "%04d%02d", year, number);
  LockedFile lock;
  if (const int error = LockNews(directory, lock); error != 0) return error;
  std::string text;
  const int error = ReadWholeFile(directory.File(kNewsEventsFile), text);
  if (error == error::kFileNotFound) return 0;
  if (error != 0) return error;
  long long base = 0;
  const std::vector<NewsEvent> events = ParseNewsText(text, &base);
  std::vector<NewsEvent> kept;
  // The highest number given, counting events about to be dropped, becomes the new base.
  long long last = base;
  for (const NewsEvent& event : events) {
    last = std::max(last, event.number);
    const std::string of = NewsMonthOf(event.date);
    if (of == month || of == before) kept.push_back(event);
  }
  // Nothing dropped: no rewrite.
  if (kept.size() == events.size()) return 0;
  // The base keeps the numbers going on from the last event given, trimmed or not.
  return RewriteFile(directory.File(kNewsEventsFile), NewsText(kept, last));
}

}  // namespace quill
