/*
 * Turns the news's per-detective lines to and from text and keeps the file that holds them. One
 * line is encoded and decoded here, and ParseNewsDetectives and NewsDetectivesText handle the
 * whole file, header first. UpdateNewsDetectives takes the news lock, reads the file, lets a
 * caller's function change the list and rewrites the file only when that function returns true.
 * UpdateNewsDetective narrows this to one detective, and CleanNote shapes a typed note.
 */
#include "gamedir/news_detectives.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "gamedir/detective_record.h"
#include "gamedir/news_record.h"
#include "platform/files.h"
#include "platform/locked_file.h"

namespace quill {
namespace {

// True only when the whole text is one number of the type: empty text, blanks, a leading '+',
// trailing characters or an out-of-range value all fail.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Name, day and note are escaped, so no '|' they hold can split the line.
std::string EncodeNewsDetective(const NewsDetective& d) {
  return NewsEscaped(d.name) + "|" + std::to_string(d.seen) + "|" +
         std::to_string(d.bestPointsTenths) + "|" + std::to_string(d.bestMoves) + "|" +
         NewsEscaped(d.bestDate) + "|" + std::to_string(d.streak) + "|" +
         std::to_string(d.bestStreak) + "|" + (d.hidden ? "1" : "0") + "|" +
         std::to_string(d.noteNumber) + "|" + NewsEscaped(d.note);
}

bool DecodeNewsDetective(std::string_view line, NewsDetective& detective) {
  std::array<std::string_view, 10> fields;
  // Exactly nine bars are required, so the split below yields ten fields.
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
  // Decoded into a local copy: on any failure `detective` stays as it was.
  NewsDetective d;
  if (!NewsUnescaped(fields[0], d.name) || d.name.empty()) return false;
  if (!ParseNumber(fields[1], d.seen) || !ParseNumber(fields[2], d.bestPointsTenths) ||
      !ParseNumber(fields[3], d.bestMoves) || !NewsUnescaped(fields[4], d.bestDate) ||
      !ParseNumber(fields[5], d.streak) || !ParseNumber(fields[6], d.bestStreak))
    return false;
  if (fields[7] != "0" && fields[7] != "1") return false;
  d.hidden = fields[7] == "1";
  if (!ParseNumber(fields[8], d.noteNumber) || !NewsUnescaped(fields[9], d.note)) return false;
  // A note edited into the file by hand is cleaned as a typed one: it reaches callers' screens.
  d.note = CleanNote(d.note);
  detective = std::move(d);
  return true;
}

std::vector<NewsDetective> ParseNewsDetectives(std::string_view text) {
  std::vector<NewsDetective> detectives;
  // Only lines ending in '\n' are read, so a last line cut short is dropped. The header has no
  // bars and is skipped like any damaged line; of two lines with one folded name, the first is
  // kept.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) break;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    NewsDetective detective;
    if (DecodeNewsDetective(line, detective) &&
        !FindNewsDetective(detectives, detective.name))
      detectives.push_back(std::move(detective));
  }
  return detectives;
}

std::string NewsDetectivesText(const std::vector<NewsDetective>& detectives) {
  std::string text = std::string(kNewsDetectivesHeader) + "\r\n";
  for (const NewsDetective& d : detectives) text += EncodeNewsDetective(d) + "\r\n";
  return text;
}

int ReadNewsDetectives(const GameDirectory& directory, std::vector<NewsDetective>& detectives) {
  std::string text;
  const int error = ReadWholeFile(directory.File(kNewsDetectivesFile), text);
  // Emptied before the error check: a failed read leaves no detectives, and a missing file or
  // folder means none yet.
  detectives.clear();
  if (error == error::kFileNotFound || error == error::kPathNotFound) return 0;
  if (error != 0) return error;
  detectives = ParseNewsDetectives(text);
  return 0;
}

const NewsDetective* FindNewsDetective(const std::vector<NewsDetective>& detectives,
                                       std::string_view name) {
  // Linear search on folded names, so "José  " finds a line kept as "JOSÉ".
  const std::string folded = FoldedDetectiveName(name);
  for (const NewsDetective& d : detectives)
    if (FoldedDetectiveName(d.name) == folded) return &d;
  return nullptr;
}

int UpdateNewsDetectives(const GameDirectory& directory,
                         const std::function<bool(std::vector<NewsDetective>&)>& change) {
  // The lock lives to the end of the function, covering read, change and rewrite.
  LockedFile lock;
  if (const int error = LockNews(directory, lock); error != 0) return error;
  std::vector<NewsDetective> detectives;
  if (const int error = ReadNewsDetectives(directory, detectives); error != 0) return error;
  if (!change(detectives)) return 0;
  return RewriteFile(directory.File(kNewsDetectivesFile), NewsDetectivesText(detectives));
}

int UpdateNewsDetective(const GameDirectory& directory, std::string_view name,
                        const std::function<bool(NewsDetective&)>& change) {
  return UpdateNewsDetectives(directory, [&](std::vector<NewsDetective>& detectives) {
    auto* found = const_cast<NewsDetective*>(FindNewsDetective(detectives, name));
    // A missing name gets a fresh line before `change` runs; if `change` returns false nothing is
    // written, so that line never reaches the file.
    if (!found) {
      NewsDetective fresh;
      fresh.name = std::string(name);
      detectives.push_back(std::move(fresh));
      found = &detectives.back();
    }
    return change(*found);
  });
}

// Bytes from 128 up are kept, so accented letters survive. Example: ESC "[1mHi " becomes " [1mHi
// ", then "[1mHi"; the cut to kNoteLength comes after trimming.
std::string CleanNote(std::string_view typed) {
  std::string note;
  for (const char ch : typed) {
    const auto c = static_cast<unsigned char>(ch);
    note += c < 32 || c == 127 ? ' ' : ch;
  }
  const size_t first = note.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  note = note.substr(first, note.find_last_not_of(' ') - first + 1);
  if (note.size() > kNoteLength) note.resize(kNoteLength);
  return note;
}

}  // namespace quill
