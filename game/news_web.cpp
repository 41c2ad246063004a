/*
 * Renders the game's public web files from the register, the news and the detectives' lines. These
 * are an HTML page with the Hall of Fame, recent news and the league standings, an Atom feed of
 * the news, and an SVG chart of the month's career points. WriteNewsWeb gathers everything into
 * one NewsWebInputs, and the three renderers read only that. Stored text passes through WebText
 * before it reaches markup. Hidden detectives are left out of the Hall of Fame, the news lists and
 * the chart, and notes for the next detective appear in none of them.
 */
#include "game/news_web.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "gamedir/ranks.h"
#include "gamedir/register_file.h"
#include "gamedir/top_ten.h"
#include "platform/cp437.h"
#include "platform/directories.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/sha256.h"
#include "platform/text.h"
#include "platform/universal_time.h"

namespace quill {
namespace {

// The page shows the 50 newest events and the feed the 100 newest. The chart draws at most 5
// detectives, one per colour in PointsSvg.
constexpr size_t kEventsOnPage = 50;
constexpr size_t kEventsInFeed = 100;
constexpr size_t kDetectivesInPicture = 5;

bool LeftOut(const NewsWebInputs& inputs, std::string_view name) {
  // The name is trimmed first, as the news keeps names trimmed (NewsName) while register names may
  // carry trailing blanks.
  const NewsDetective* d = FindNewsDetective(inputs.detectives, TrailingBlanksTrimmed(name));
  return d && d->hidden;
}

// "2026-03-14T10:00:00Z" of a local date and time ("03-14-2026", "10:00:00").
std::string AtomTime(std::string_view date, std::string_view time) {
  ClockReading local;
  // Fields are taken by position, so only a date of exactly 10 characters and a time of exactly 8
  // are parsed; otherwise the reading keeps ClockReading's defaults. UniversalTime turns the local
  // reading into UTC, which the Z suffix declares.
  if (date.size() == 10 && time.size() == 8) {
    local.month = std::atoi(std::string(date.substr(0, 2)).c_str());
    local.day = std::atoi(std::string(date.substr(3, 2)).c_str());
    local.year = std::atoi(std::string(date.substr(6, 4)).c_str());
    local.hour = std::atoi(std::string(time.substr(0, 2)).c_str());
    local.minute = std::atoi(std::string(time.substr(3, 2)).c_str());
    local.second = std::atoi(std::string(time.substr(6, 2)).c_str());
  }
  const ClockReading utc = UniversalTime(local);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.year, utc.month, utc.day,
                utc.hour, utc.minute, utc.second);
  return text;
}

// The letters are CSS classes of kStyle: .s green for solves, .m red for murders, .r yellow for
// ranks and leaders, .o white for the rest.
const char* EventColour(NewsKind kind) {
  switch (kind) {
    case NewsKind::Solve:
      return "s";
    case NewsKind::Murdered:
      return "m";
    case NewsKind::NewLeader:
    case NewsKind::NewRank:
      return "r";
    default:
      return "o";
  }
}

// The game's own colours: black, the panel's red, yellow and cyan headings, grey text.
constexpr std::string_view kStyle =
    "*{box-sizing:border-box}"
    "body{margin:0 auto;max-width:60em;padding:.5em;background:#000;color:#aaa;"
    "font:16px/1.4 \"DejaVu Sans Mono\",\"Liberation Mono\",monospace;overflow-wrap:anywhere}"
    "h1{background:#a00;color:#ff5;margin:0 0 .5em;padding:.3em .5em;font-size:1.3em}"
    "h2{color:#5ff;font-size:1.1em;margin:1.2em 0 .4em}"
    "a{color:#5ff}"
    "table{width:100%;border-collapse:collapse;table-layout:fixed}"
    "th{color:#ff5;text-align:left;border-bottom:1px solid #a00}"
    "td,th{padding:.15em .3em;vertical-align:top}"
    "td.n,th.n{text-align:right}"
    "ul{list-style:none;margin:0;padding:0}"
    "li{margin:.2em 0}"
    "time{color:#555}"
    ".s{color:#5f5}.m{color:#f55}.r{color:#ff5}.o{color:#fff}"
    "img{max-width:100%;height:auto;display:block}"
    "pre{white-space:pre-wrap;margin:0}"
    "@media (max-width:40em){body{font-size:13px}.wide{display:none}}";

}  // namespace

std::string WebText(std::string_view stored) {
  // Escaping runs after the conversion to UTF-8. Every byte of a multibyte character is 0x80 or
  // above, so only the five ASCII characters below are replaced. Quotes are escaped too, so the
  // text fits inside attribute values as well as elements.
  const std::string text = Cp437ToUtf8(ControlCodesAsBlanks(stored));
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::vector<NewsEvent> WebEvents(const NewsWebInputs& inputs, size_t most) {
  std::vector<NewsEvent> shown;
  // Newest first, stopping once `most` are taken; skipped notes and hidden detectives do not count
  // toward `most`.
  for (auto it = inputs.events.rbegin(); it != inputs.events.rend() && shown.size() < most; ++it) {
    if (it->kind == NewsKind::Note || LeftOut(inputs, it->name)) continue;
    shown.push_back(*it);
  }
  return shown;
}

std::string NewsPageHtml(const NewsWebInputs& inputs) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Quillmoor: the Hall of Fame and the news</title>\n"
      "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"The news\" href=\"news.atom\">\n"
      "<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n<h1>Quillmoor</h1>\n";
  page += "<p>As of " + DateText(inputs.now) + " at " + TimeText(inputs.now) + ".</p>\n";

  page += "<h2>Hall of Fame</h2>\n<table>\n<tr><th class=\"n\" style=\"width:2.5em\">#</th>"
          "<th>Detective</th><th>Ranking</th><th class=\"n\">Points</th>"
          "<th class=\"n wide\">Solved</th><th class=\"n wide\">Murdered</th></tr>\n";
  std::vector<DetectiveRecord> placed = inputs.register_;
  // A hidden detective becomes a free slot before the ranking, so he takes no place and those
  // below him move up.
  for (DetectiveRecord& record : placed)
    if (LeftOut(inputs, record.detectiveName)) record = FreeDetective();
  const auto places = ChooseTopTen(placed);
  // Places are numbered by position in the list from ChooseTopTen; an empty place (index below 0)
  // still uses up its number.
  int place = 0;
  for (const int index : places) {
    ++place;
    if (index < 0) continue;
    const DetectiveRecord& r = placed[static_cast<size_t>(index)];
    page += "<tr><td class=\"n\">" + std::to_string(place) + "</td><td>" +
            WebText(TrailingBlanksTrimmed(r.detectiveName)) + "</td><td>" +
            WebText(TrailingBlanksTrimmed(HallOfFameRank(NumberValue(r.points)))) +
            "</td><td class=\"n\">" + WebText(BlanksTrimmed(r.points)) +
            "</td><td class=\"n wide\">" + WebText(BlanksTrimmed(r.casesSolved)) +
            "</td><td class=\"n wide\">" + WebText(BlanksTrimmed(r.timesMurdered)) + "</td></tr>\n";
  }
  page += "</table>\n";

  page += "<h2>The month's points</h2>\n<img src=\"points.svg\" width=\"640\" height=\"320\" "
          "alt=\"The career points of the month's top detectives, day by day\">\n";

  page += "<h2>News of the house</h2>\n";
  const std::vector<NewsEvent> events = WebEvents(inputs, kEventsOnPage);
  // The list tags are written only when there is at least one item.
  if (events.empty()) page += "<p>No news yet.</p>\n";
  else page += "<ul>\n";
  for (const NewsEvent& e : events)
    page += "<li class=\"" + std::string(EventColour(e.kind)) + "\"><time>" + WebText(e.date) +
            " " + WebText(e.time.substr(0, 5)) + "</time> " + WebText(NewsEventText(e)) + "</li>\n";
  if (!events.empty()) page += "</ul>\n";
  page += "<p><a href=\"news.atom\">The news as a feed</a></p>\n";

  if (!inputs.leaguePage.empty()) {
    page += "<h2>The league's standings</h2>\n<pre>";
    std::string_view text = inputs.leaguePage;
    // The league page is split at LF, and a CR before the LF is dropped. Each line is escaped and
    // ended with a plain LF: "A\r\nB" becomes "A\nB\n", and a final line without an LF still gets
    // one.
    while (!text.empty()) {
      const size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      if (line.ends_with('\r')) line.remove_suffix(1);
      page += WebText(line) + "\n";
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
    page += "</pre>\n";
  }
  page += "</body>\n</html>\n";
  return page;
}

std::string NewsFeedAtom(const NewsWebInputs& inputs) {
  const std::vector<NewsEvent> events = WebEvents(inputs, kEventsInFeed);
  // The feed's updated time is that of its newest shown entry, or the moment of writing when no
  // event shows.
  const std::string updated =
      events.empty() ? AtomTime(DateText(inputs.now), TimeText(inputs.now))
                     : AtomTime(events.front().date, events.front().time);
  std::string feed =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n"
      "<title>Quillmoor: news of the house</title>\n"
      "<id>urn:quillmoor:" + inputs.feedId + "</id>\n"
      "<updated>" + updated + "</updated>\n"
      "<author><name>Quillmoor</name></author>\n"
      "<link rel=\"alternate\" type=\"text/html\" href=\"index.html\"/>\n";
  for (const NewsEvent& e : events) {
    const std::string text = WebText(NewsEventText(e));
    // Entry ids join the feed id and the event number, so an event keeps the same id each time the
    // feed is rewritten.
    feed += "<entry>\n<title>" + text + "</title>\n<id>urn:quillmoor:" + inputs.feedId + ":" +
            std::to_string(e.number) + "</id>\n<updated>" + AtomTime(e.date, e.time) +
            "</updated>\n<content type=\"text\">" + text + "</content>\n</entry>\n";
  }
  feed += "</feed>\n";
  return feed;
}

std::string PointsSvg(const NewsWebInputs& inputs) {
  constexpr int kWidth = 640, kHeight = 320, kLeft = 56, kRight = 150, kTop = 16, kBottom = 28;
  constexpr std::array<const char*, kDetectivesInPicture> kColours = {"#ff5", "#5ff", "#5f5",
                                                                      "#f5f", "#f55"};
  char month[8];
  // This is YYYYMM of now, compared with NewsMonthOf of each event's date. Days after today are
  // dropped, so lastDay is also the length of the x axis in days.
  std::snprintf(month, sizeof month, "%04d%02d", inputs.now.year, inputs.now.month);
  const int lastDay = std::max(1, inputs.now.day);
  // Each detective's career points at the end of each day of the month he finished a case.
  std::map<std::string, std::map<int, long long>> days;
  for (const NewsEvent& e : inputs.events) {
    // `extra` holds the career total in tenths after the case, as NoteSolve and NoteMurder set it.
    // Events are read oldest first, so a later case on the same day overwrites that day's value.
    if ((e.kind != NewsKind::Solve && e.kind != NewsKind::Murdered) || e.extra.empty() ||
        NewsMonthOf(e.date) != month || LeftOut(inputs, e.name))
      continue;
    const int day = std::atoi(e.date.substr(3, 2).c_str());
    if (day >= 1 && day <= lastDay) days[e.name][day] = std::atoll(e.extra.c_str());
  }
  std::vector<std::pair<long long, std::string>> best;
  // A detective's standing is his value on his latest day (the map's last key); the five highest
  // are drawn.
  for (const auto& [name, points] : days) best.emplace_back(points.rbegin()->second, name);
  std::sort(best.begin(), best.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (best.size() > kDetectivesInPicture) best.resize(kDetectivesInPicture);
  // Starting the range at 0 and 10 keeps 0 on the axis and makes high - low at least 10, so y
  // never divides by zero.
  long long low = 0, high = 10;
  for (const auto& [points, name] : best)
    for (const auto& [day, value] : days[name]) {
      low = std::min(low, value);
      high = std::max(high, value);
    }
  // Day 1 maps to x 56 and lastDay to 490. With lastDay 31, day 16 is 56 + 15*434/30 = 273. With
  // lastDay 1, every point sits at 56.
  const auto x = [&](int day) {
    return kLeft + (lastDay == 1 ? 0 : (day - 1) * (kWidth - kLeft - kRight) / (lastDay - 1));
  };
  // `high` maps to y 16 and `low` to 292, the axis. With low 0 and high 10, 5 tenths gives 16 +
  // 5*276/10 = 154.
  const auto y = [&](long long tenths) {
    return kTop + static_cast<int>((high - tenths) * (kHeight - kTop - kBottom) / (high - low));
  };
  std::string svg = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    std::to_string(kWidth) + " " + std::to_string(kHeight) + "\" width=\"" +
                    std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) +
                    "\" font-family=\"monospace\" font-size=\"12\">\n"
                    "<title>The month's top detectives' points, day by day</title>\n"
                    "<rect width=\"100%\" height=\"100%\" fill=\"#000\"/>\n";
  const int axisY = kHeight - kBottom;
  svg += "<path d=\"M" + std::to_string(kLeft) + " " + std::to_string(kTop) + "V" +
         std::to_string(axisY) + "H" + std::to_string(kWidth - kRight) +
         "\" stroke=\"#a00\" fill=\"none\"/>\n";
  svg += "<text x=\"" + std::to_string(kLeft - 4) + "\" y=\"" + std::to_string(kTop + 4) +
         "\" fill=\"#aaa\" text-anchor=\"end\">" + NewsPointsText(high) + "</text>\n";
  svg += "<text x=\"" + std::to_string(kLeft - 4) + "\" y=\"" + std::to_string(axisY) +
         "\" fill=\"#aaa\" text-anchor=\"end\">" + NewsPointsText(low) + "</text>\n";
  for (const int day : {1, lastDay})
    svg += "<text x=\"" + std::to_string(x(day)) + "\" y=\"" + std::to_string(kHeight - 8) +
           "\" fill=\"#aaa\" text-anchor=\"middle\">" + std::to_string(day) + "</text>\n";
  for (size_t i = 0; i < best.size(); ++i) {
    const std::map<int, long long>& points = days[best[i].second];
    std::string line;
    // The line starts on his first day with a value and carries the last value forward to today,
    // so it stays flat over days without a case.
    long long carried = points.begin()->second;
    for (int day = points.begin()->first; day <= lastDay; ++day) {
      if (const auto found = points.find(day); found != points.end()) {
        carried = found->second;
        // A dot on each day a case ended: a line of one day is still seen.
        svg += "<circle cx=\"" + std::to_string(x(day)) + "\" cy=\"" + std::to_string(y(carried)) +
               "\" r=\"3\" fill=\"" + kColours[i] + "\"/>\n";
      }
      line += (line.empty() ? "" : " ") + std::to_string(x(day)) + "," + std::to_string(y(carried));
    }
    svg += "<polyline points=\"" + line + "\" fill=\"none\" stroke=\"" + kColours[i] +
           "\" stroke-width=\"2\"/>\n";
    // The legend sits at x 498, one 18-pixel row per detective, with names cut to 16 bytes before
    // escaping.
    svg += "<text x=\"" + std::to_string(kWidth - kRight + 8) + "\" y=\"" +
           std::to_string(kTop + 12 + 18 * static_cast<int>(i)) + "\" fill=\"" + kColours[i] +
           "\">" + WebText(best[i].second.substr(0, 16)) + "</text>\n";
  }
  // With nothing to draw, the axes and their labels are still written and a message fills the
  // middle.
  if (best.empty())
    svg += "<text x=\"" + std::to_string(kWidth / 2) + "\" y=\"" + std::to_string(kHeight / 2) +
           "\" fill=\"#aaa\" text-anchor=\"middle\">No case finished this month yet</text>\n";
  svg += "</svg>\n";
  return svg;
}

int WriteNewsWeb(const GameDirectory& directory, const ClockReading& now) {
  NewsWebInputs inputs;
  inputs.now = now;
  // Any read error returns before the web folder is touched.
  if (const int error = ReadRegister(directory, inputs.register_); error != 0) return error;
  if (const int error = ReadNews(directory, inputs.events); error != 0) return error;
  if (const int error = ReadNewsDetectives(directory, inputs.detectives); error != 0) return error;
  // The league page is read only when the league's settings exist, and the result of that read is
  // not checked.
  if (FileExistsNoCase(directory.LeagueSettings()))
    ReadWholeFile(directory.LeaguePage(), inputs.leaguePage);
  // The feed id is the first 16 hex digits of the SHA-256 of the folder path, so it stays the same
  // while the folder path does.
  inputs.feedId = Sha256Hex(directory.Folder()).substr(0, 16);
  const std::string folder = directory.File(kWebFolder);
  if (const int error = MakeDirectories(folder); error != 0) return error;
  const std::pair<const char*, std::string> files[] = {
      {kWebFiles[0], NewsPageHtml(inputs)},
      {kWebFiles[1], NewsFeedAtom(inputs)},
      {kWebFiles[2], PointsSvg(inputs)},
  };
  // Files are rewritten in order, and the first failure returns its error; files already rewritten
  // keep their new contents. The page links news.atom and points.svg, and the feed links
  // index.html, so the names in kWebFiles must match those links.
  for (const auto& [name, contents] : files)
    if (const int error = RewriteFile(folder + "/" + name, contents); error != 0) return error;
  return 0;
}

}  // namespace quill
