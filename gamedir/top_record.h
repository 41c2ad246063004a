// The monthly record "top.qlr": five text lines, each read without the blanks around it.
//
//   line 1  date of the last monthly reset, MM-DD-YYYY
//   line 2  last month's best detective name
//   line 3  last month's best points
//   line 4  best detective name to date
//   line 5  best points to date
//
// The daily program writes it (on its first run in a new month, see daily/month_end.h); the Hall
// of Fame reads it. Lines end in CR LF and are read ending in CR LF or LF. Header-only: both
// programs use it.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/text.h"

namespace quill {

struct TopRecord {
  std::string resetDate;
  std::string lastMonthName;
  std::string lastMonthPoints;
  std::string bestName;
  std::string bestPoints;
};

/// The record of the file's bytes; lines the file lacks read as empty.
inline TopRecord ParseTopRecord(std::string_view contents) {
  TopRecord top;
  std::string* items[] = {&top.resetDate, &top.lastMonthName, &top.lastMonthPoints, &top.bestName,
                          &top.bestPoints};
  std::size_t start = 0;
  for (std::string* item : items) {
    if (start >= contents.size()) continue;
    std::size_t end = contents.find('\n', start);
    if (end == std::string_view::npos) end = contents.size();
    std::string_view line = contents.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    *item = std::string(Trimmed(line));
    start = end + 1;
  }
  return top;
}

/// Reads "top.qlr" at `path`; lines the file lacks read as empty. Returns 0 or an error number
/// (53 when the file does not exist).
inline int ReadTopRecord(const std::string& path, TopRecord& top) {
  std::string contents;
  if (const int result = ReadWholeFile(path, contents); result != 0) return result;
  top = ParseTopRecord(contents);
  return 0;
}

/// The file's bytes: the five lines, each ended by CR LF.
inline std::string TopRecordText(const TopRecord& top) {
  std::string text;
  for (const std::string* item :
       {&top.resetDate, &top.lastMonthName, &top.lastMonthPoints, &top.bestName, &top.bestPoints})
    text += *item + "\r\n";
  return text;
}

}  // namespace quill
