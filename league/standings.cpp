/*
 * Turns the held packets and the league file into standings, then writes them as the door page and
 * as JSON. ComputeStandings keeps only this league's packets from listed members and takes each
 * member's latest. It then sorts every detective of the members that play the accepted game files
 * and numbers the places, and it notes the silent and other-file members. StandingsPage and
 * StandingsJson only format that result, with QuietSince working out the quiet note from it on
 * each call. The rows and member lists point at members of the league file passed in, so that
 * league must outlive them.
 */
#include "league/standings.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "league/league_board.h"
#include "league/packet_store.h"
#include "league/signed_text.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/number_text.h"

namespace quill::league {
namespace {

// Centred blanks against this width; a text wider than the page is put flush left.
constexpr int kPageWidth = 80;
// Board names longer than this wrap onto extra lines under the same column.
constexpr size_t kBoardColumn = 15;

std::string Padded(std::string text, size_t width) {
  // Longer text is cut, so each column keeps its width and the row stays aligned.
  if (text.size() > width) text.resize(width);
  return text + std::string(width - text.size(), ' ');
}

// `text` in lines of at most `width` bytes, broken at blanks where it can be (a word longer than
// the width is cut), so a long board name stands whole in its column on the lines below.
std::vector<std::string> Wrapped(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string rest = text;
  while (rest.size() > width) {
    // rfind from `width` finds a blank no later than that position, so the piece before it is at
    // most `width` bytes. Example with width 15: "Blue Harbor Exchange" is cut at the blank at 11,
    // giving "Blue Harbor" and then "Exchange".
    size_t cut = rest.rfind(' ', width);
    // A blank at position 0 would give an empty piece and never shorten `rest`, so the cut falls
    // at the width instead.
    if (cut == std::string::npos || cut == 0) cut = width;
    lines.push_back(rest.substr(0, cut));
    rest.erase(0, cut);
    while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  }
  // An empty name still gives one empty line, so a caller can always read the first.
  if (!rest.empty() || lines.empty()) lines.push_back(rest);
  return lines;
}

std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Centred(const std::string& text) {
  // Integer halving puts any odd leftover blank on the right.
  const int blanks = (kPageWidth - static_cast<int>(text.size())) / 2;
  return std::string(blanks > 0 ? static_cast<size_t>(blanks) : 0, ' ') + text;
}

// Points with one decimal at least, as the Hall of Fame shows them: "120.0", "99.5", "-25.0".
std::string PointsShown(const std::string& points) {
  return points.find('.') == std::string::npos ? points + ".0" : points;
}

// The digest most members' latest packets carry; among equal counts the smallest text, so every
// board chooses the same.
std::string CommonDigest(const std::map<FtnAddress, ScorePacket>& latest) {
  std::map<std::string, int> counts;
  for (const auto& [address, packet] : latest) ++counts[packet.filesDigest];
  std::string best;
  int most = 0;
  for (const auto& [digest, count] : counts) {
    // Counts are walked in digest order and only a strictly larger count replaces the best, so a
    // tie goes to the smallest digest.
    if (count > most) {
      best = digest;
      most = count;
    }
  }
  return best;
}

std::string JsonText(const std::string& cp437) {
  std::string text = "\"";
  // The text is converted to UTF-8 first, so bytes of 0x80 and above copied below belong to UTF-8
  // sequences.
  for (const char c : Cp437ToUtf8(cp437)) {
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      text += escape;
    } else {
      text += c;
    }
  }
  return text + "\"";
}

std::string JsonNumber(const std::string& points) {
  char text[32];
  // %.7g drops trailing zeros, so "120.0" is written as 120 and "99.5" as 99.5.
  std::snprintf(text, sizeof text, "%.7g", NumberValue(points));
  return text;
}

std::string BoardLine(const Member& member) {
  return FormatFtnAddress(member.address) + " " + member.boardName;
}

}  // namespace

Standings ComputeStandings(const LeagueFile& league, const std::vector<ScorePacket>& packets) {
  Standings standings;
  std::vector<ScorePacket> ours;
  for (const ScorePacket& packet : packets)
    if (packet.league == league.name && league.FindMember(packet.board)) ours.push_back(packet);
  standings.latest = LatestPackets(ours);
  // The game files the keeper pinned; a league file naming none ranks those most boards play.
  const std::vector<std::string> accepted =
      league.files.empty() ? std::vector<std::string>{CommonDigest(standings.latest)}
                           : league.files;
  for (const Member& member : league.members) {
    const auto found = standings.latest.find(member.address);
    if (found == standings.latest.end()) {
      standings.silent.push_back(&member);
      continue;
    }
    const ScorePacket& packet = found->second;
    // asOf is taken before the files check, so a member playing other files still moves the
    // standings' day. Day texts in YYYY-MM-DD form compare as text in date order.
    standings.asOf = std::max(standings.asOf, packet.day);
    if (std::find(accepted.begin(), accepted.end(), packet.filesDigest) == accepted.end()) {
      standings.otherFiles.push_back(&member);
      continue;
    }
    for (const DetectiveScore& detective : packet.detectives)
      standings.rows.push_back(StandingRow{0, detective, &member});
  }
  // Equal points go to more solved, then fewer murdered, then the lower board address, then the
  // detective name, so the same packets sort the same way on every board.
  std::sort(standings.rows.begin(), standings.rows.end(),
            [](const StandingRow& a, const StandingRow& b) {
              const double pa = NumberValue(a.detective.points);
              const double pb = NumberValue(b.detective.points);
              if (pa != pb) return pa > pb;
              if (a.detective.solved != b.detective.solved)
                return a.detective.solved > b.detective.solved;
              if (a.detective.murdered != b.detective.murdered)
                return a.detective.murdered < b.detective.murdered;
              if (a.board->address != b.board->address) return a.board->address < b.board->address;
              return a.detective.name < b.detective.name;
            });
  // Places run 1, 2, 3 and so on in sorted order, so detectives with equal scores still get
  // different places.
  for (size_t i = 0; i < standings.rows.size(); ++i)
    standings.rows[i].place = static_cast<int>(i) + 1;
  return standings;
}

std::string QuietSince(const Standings& standings, const Member& member) {
  const auto found = standings.latest.find(member.address);
  // A member with no packet, or standings with no counted packet, gets no quiet note.
  if (found == standings.latest.end() || standings.asOf.empty()) return "";
  const std::string& day = found->second.day;
  // Example: when asOf is two league days after the member's day, the difference is 2, which meets
  // kQuietDays, so that day is returned; one day behind gives "".
  return DayNumber(standings.asOf) - DayNumber(day) >= kQuietDays ? day : "";
}

std::string StandingsPage(const LeagueFile& league, const Standings& standings,
                          const std::optional<FtnAddress>& self) {
  std::string page;
  auto line = [&page](const std::string& text) { page += text + "\r\n"; };
  auto rowLine = [&line](const StandingRow& row) {
    char place[8];
    // %4d fills the place column, and the modulo keeps it to at most four digits.
    std::snprintf(place, sizeof place, "%4d", row.place % 10000);
    // A board name wider than its column goes on in the same column on the lines below.
    const std::vector<std::string> board = Wrapped(row.board->boardName, kBoardColumn);
    line(place + std::string(" ") + Padded(row.detective.name, 20) + " " +
         Padded(board.front(), kBoardColumn) + " " + Padded(row.detective.rank, 12) + " " +
         RightAligned(PointsShown(row.detective.points), 8) + " " +
         RightAligned(std::to_string(row.detective.solved), 6) + " " +
         RightAligned(std::to_string(row.detective.murdered), 8));
    // The 26 blanks are the place (4), a blank, the name (20) and a blank, so continuation lines
    // start under the board column.
    for (size_t i = 1; i < board.size(); ++i) line(std::string(26, ' ') + board[i]);
  };
  line(Centred("League Standings of " + league.name));
  line(Centred(standings.asOf.empty() ? std::string("No scores have arrived yet")
                                      : "as of league day " + standings.asOf + " (UTC)"));
  line(" ");
  line("   # Detective            Board           Rank           Points Solved Murdered");
  line(std::string(79, '-'));
  const size_t shown = std::min(standings.rows.size(), kTopRows);
  for (size_t i = 0; i < shown; ++i) rowLine(standings.rows[i]);
  if (standings.rows.empty()) line("     No detective has been ranked yet.");
  if (standings.rows.size() > shown) {
    line("     ... and " + std::to_string(standings.rows.size() - shown) + " more detectives.");
    std::vector<const StandingRow*> own;
    // Rows of this board below the shown top are listed again, but only when `self` is given.
    for (size_t i = shown; i < standings.rows.size(); ++i)
      if (self && standings.rows[i].board->address == *self) own.push_back(&standings.rows[i]);
    if (!own.empty()) {
      line(" ");
      line("This board's detectives:");
      for (const StandingRow* row : own) rowLine(*row);
    }
  }
  line(" ");
  // Up to kListedBoards members, every board is listed; beyond that, only this board, quiet boards
  // and boards on other files are.
  const bool everyBoard = league.members.size() <= kListedBoards;
  line(everyBoard ? std::string("Boards (latest league day of each):")
                  : std::to_string(league.members.size()) + " boards; " +
                        std::to_string(league.members.size() - standings.silent.size()) +
                        " have sent scores. This board, and the boards to note:");
  for (const Member& member : league.members) {
    const auto found = standings.latest.find(member.address);
    const std::string since = QuietSince(standings, member);
    const bool other = std::find(standings.otherFiles.begin(), standings.otherFiles.end(),
                                 &member) != standings.otherFiles.end();
    if (!everyBoard && !other && since.empty() && !(self && member.address == *self)) continue;
    line("  " + BoardLine(member) + ": " +
         (found == standings.latest.end()
              ? std::string("no scores yet")
              : "day " + found->second.day + ", " + DetectiveCount(found->second)));
    if (!since.empty()) line("      quiet since " + since);
    if (other) line("      plays other game files than the league: not ranked");
  }
  line(" ");
  return page;
}

std::string StandingsJson(const LeagueFile& league, const Standings& standings) {
  std::string json = "{\n  \"league\": " + JsonText(league.name) + ",\n  \"asOf\": " +
                     (standings.asOf.empty() ? std::string("null") : JsonText(standings.asOf)) +
                     ",\n  \"standings\": [";
  for (size_t i = 0; i < standings.rows.size(); ++i) {
    const StandingRow& row = standings.rows[i];
    // The first element is preceded by a newline and each later one by a comma and a newline, so
    // no comma trails the last.
    json += std::string(i == 0 ? "\n" : ",\n") + "    {\"place\": " + std::to_string(row.place) +
            ", \"detective\": " + JsonText(row.detective.name) +
            ", \"board\": " + JsonText(row.board->boardName) +
            ", \"address\": " + JsonText(FormatFtnAddress(row.board->address)) +
            ", \"rank\": " + JsonText(row.detective.rank) +
            ", \"points\": " + JsonNumber(row.detective.points) +
            ", \"solved\": " + std::to_string(row.detective.solved) +
            ", \"murdered\": " + std::to_string(row.detective.murdered) + "}";
  }
  // An empty list closes on the same line as its "[", giving "[]".
  json += standings.rows.empty() ? "],\n  \"boards\": [" : "\n  ],\n  \"boards\": [";
  for (size_t i = 0; i < league.members.size(); ++i) {
    const Member& member = league.members[i];
    const auto found = standings.latest.find(member.address);
    const bool other = std::find(standings.otherFiles.begin(), standings.otherFiles.end(),
                                 &member) != standings.otherFiles.end();
    json += std::string(i == 0 ? "\n" : ",\n") +
            "    {\"address\": " + JsonText(FormatFtnAddress(member.address)) +
            ", \"board\": " + JsonText(member.boardName) + ", \"day\": " +
            (found == standings.latest.end() ? "null" : JsonText(found->second.day)) +
            ", \"revision\": " +
            (found == standings.latest.end() ? "null" : std::to_string(found->second.revision)) +
            ", \"ranked\": " + (found != standings.latest.end() && !other ? "true" : "false") +
            ", \"quietSince\": " +
            (QuietSince(standings, member).empty() ? std::string("null")
                                                   : JsonText(QuietSince(standings, member))) +
            "}";
  }
  json += "\n  ]\n}\n";
  return json;
}

int WriteStandings(const LeagueBoard& board) {
  const Standings standings = ComputeStandings(board.league, HeldPackets(board));
  std::string page = StandingsPage(board.league, standings, board.settings.address);
  // A board the keeper took out keeps the league's page, headed by what became of it.
  if (board.league.FindMember(board.settings.address) == nullptr)
    page = Centred("This board is no longer a member of the league: it sends no scores.") + "\r\n" +
           page;
  // If the page cannot be written, its error is returned and league.json is left as it was.
  if (const int error = RewriteFile(board.directory.LeaguePage(), page); error != 0) return error;
  return RewriteFile(board.directory.LeagueJson(), StandingsJson(board.league, standings));
}

}  // namespace quill::league
