// The checks of the game directory after the run: the register, the detectives' copies of the
// day's cases, the Hall of Fame, and nothing left behind or still locked.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "bench/soak/soak.h"
#include "game/case_format.h"
#include "game/game_state.h"
#include "gamedir/detective_record.h"
#include "gamedir/news_record.h"

namespace quill::bench::soak {
namespace {

// The register's name of a caller, as the game keys its records.
std::string OwnerOf(const BoardUser& user) {
  // The key comes from the game's own OwnerKey, so map lookups match ownerName exactly as the
  // register writes it.
  return quill::OwnerKey(user.name);
}

}  // namespace

void Soak::CheckRegister() {
  std::string bytes;
  if (!ReadFile(game_ / "user.qlr", bytes)) {
    NoteFault("register: user.qlr cannot be read");
    return;
  }
  // A register of the wrong size is noted but still checked slot by slot, up to the last whole
  // record it holds.
  const size_t whole = quill::kDetectiveRecordSize * quill::kMaxDetectives;
  if (bytes.size() != whole)
    NoteFault("register: user.qlr holds " + std::to_string(bytes.size()) + " bytes, not " +
              std::to_string(whole));
  std::map<std::string, const BoardUser*> byOwner;
  // If two users map to the same owner key, the later user in users_ wins.
  for (const BoardUser& user : users_) byOwner[OwnerOf(user)] = &user;
  std::set<std::string> seen;
  int used = 0;
  for (int slot = 1; slot <= quill::kMaxDetectives; ++slot) {
    const size_t at = quill::kDetectiveRecordSize * static_cast<size_t>(slot - 1);
    if (at + quill::kDetectiveRecordSize > bytes.size()) break;
    const std::string raw = bytes.substr(at, quill::kDetectiveRecordSize);
    const quill::DetectiveRecord record = quill::DecodeDetective(raw);
    const std::string where = "register slot " + std::to_string(slot) + ": ";
    // A record that does not re-encode to its own bytes holds something the decoder could not
    // represent.
    if (quill::EncodeDetective(record) != raw) NoteFault(where + "not a whole record");
    if (quill::IsFreeSlot(record)) continue;
    ++used;
    const auto owner = byOwner.find(record.ownerName);
    if (owner == byOwner.end()) {
      NoteFault(where + "owner \"" + record.ownerName + "\" is no caller of this run");
      continue;
    }
    if (!seen.insert(record.ownerName).second) NoteFault(where + record.ownerName + " twice");
    std::string detective = record.detectiveName;
    while (!detective.empty() && detective.back() == ' ') detective.pop_back();
    if (detective != owner->second->detective)
      NoteFault(where + record.ownerName + " holds detective \"" + detective + "\", not \"" +
                owner->second->detective + "\"");
    const std::string& date = record.lastPlayed;
    // Either the never-played value, or ten characters with '-' at indexes 2 and 5. The other
    // characters are not checked.
    const bool dateOk =
        date == "00/00/0000" || (date.size() == 10 && date[2] == '-' && date[5] == '-');
    if (!dateOk) NoteFault(where + "last played \"" + date + "\" is no date");
  }
  // Each caller who reached Selection after typing his name must own a slot, or his detective was
  // lost.
  for (const BoardUser& user : users_)
    if (user.registered && seen.count(OwnerOf(user)) == 0)
      NoteFault("register: the detective of " + user.name + " is lost");
  std::printf("register: %d of %d records in use\n", used, quill::kMaxDetectives);
}

void Soak::CheckCaseCopies() {
  std::string bytes;
  // The read result is not checked: if the register cannot be read, CheckRegister has already
  // noted it. If fewer bytes than one record are read, the loop ends at once.
  ReadFile(game_ / "user.qlr", bytes);
  int loaded = 0;
  for (int slot = 1; slot <= quill::kMaxDetectives; ++slot) {
    const size_t at = quill::kDetectiveRecordSize * static_cast<size_t>(slot - 1);
    if (at + quill::kDetectiveRecordSize > bytes.size()) break;
    const quill::DetectiveRecord record =
        quill::DecodeDetective(bytes.substr(at, quill::kDetectiveRecordSize));
    // A detective saved at least once has his copies of the day's cases.
    if (quill::IsFreeSlot(record) || record.lastPlayed == "00/00/0000") continue;
    for (int n = 1; n <= kCasesPerDay; ++n) {
      // The copies are named case<n>.<slot> and cord<n>.<slot>; for example, case 2 of slot 17 is
      // case2.17 and cord2.17.
      const std::string digit = std::to_string(n) + "." + std::to_string(slot);
      std::string caseText, mapText;
      quill::CaseData data;
      quill::HouseMap map;
      // A case file that does not load is reported alone. Its map is parsed only after the case
      // data loads, because ParseMapFile takes that data.
      if (!ReadFile(game_ / ("case" + digit), caseText) ||
          quill::ParseCaseFile(caseText, data) != 0)
        NoteFault("case copy case" + digit + " of " + record.ownerName + " does not load");
      else if (!ReadFile(game_ / ("cord" + digit), mapText) ||
               quill::ParseMapFile(mapText, data, map) != 0)
        NoteFault("case copy cord" + digit + " of " + record.ownerName + " does not load");
      else
        ++loaded;
    }
  }
  for (int n = 1; n <= kCasesPerDay; ++n) {
    const std::string name = std::to_string(n) + ".mas";
    std::string caseText, mapText;
    quill::CaseData data;
    quill::HouseMap map;
    // Each master must load. If Daily.fil was set back, each must also have been written after
    // that moment.
    if (!ReadFile(game_ / ("case" + name), caseText) || quill::ParseCaseFile(caseText, data) != 0 ||
        !ReadFile(game_ / ("cord" + name), mapText) || quill::ParseMapFile(mapText, data, map) != 0)
      NoteFault("master case " + std::to_string(n) + " does not load");
    else if (dayBackDone_ && fs::last_write_time(game_ / ("case" + name)) < dayBackTime_)
      NoteFault("master case " + std::to_string(n) + " was not made again on the new day");
  }
  std::string daily;
  ReadFile(game_ / "Daily.fil", daily);
  // Daily.fil must hold exactly today's play date followed by CRLF, nothing else.
  if (daily != PlayDateText(0) + "\r\n") NoteFault("Daily.fil does not hold today's date");
  std::printf("case copies: %d cases of detectives load\n", loaded);
}

void Soak::CheckHallOfFame() {
  std::string text;
  // A missing score.fil is not a fault; one that exists must be 360 bytes. score.txt and top.qlr
  // are both required.
  if (ReadFile(game_ / "score.fil", text) && text.size() != 360)
    NoteFault("score.fil holds " + std::to_string(text.size()) + " bytes, not ten places of 36");
  if (!ReadFile(game_ / "score.txt", text) || text.find("Top Scores") == std::string::npos)
    NoteFault("score.txt is missing or no whole page");
  if (!ReadFile(game_ / "top.qlr", text) || text.empty()) NoteFault("top.qlr is missing or empty");
}

// Every case a detective finished is in the news once: a case the register counts has its solve
// or murder there (nothing lost), and no event is there twice (nothing doubled). A node killed
// between the news and the register leaves one case told but not counted: the detective plays it
// again, so it is his current case, or it was told again with the other ending.
void Soak::CheckNews() {
  std::string text;
  if (!ReadFile(game_ / "news" / "events.txt", text)) {
    NoteFault("news: news/events.txt cannot be read");
    return;
  }
  // ParseNewsText fills in `base`, and event numbers must follow it one by one from base + 1.
  long long base = 0;
  const std::vector<quill::NewsEvent> events = quill::ParseNewsText(text, &base);
  size_t lines = 0;
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) ++lines;
  // Counts newlines and expects one more than the parsed events. For example, 3 events need 4
  // lines, so a line that parses to no event shows up as a mismatch.
  if (lines != events.size() + 1) NoteFault("news: a line of news/events.txt is no event");
  std::set<std::string> keys;
  long long expected = base + 1;
  // Per detective, the finished cases told: (day, case) -> how many endings.
  std::map<std::string, std::map<std::string, int>> finished;
  for (const quill::NewsEvent& event : events) {
    if (event.number != expected)
      NoteFault("news: event " + std::to_string(event.number) + " where " +
                std::to_string(expected) + " was next");
    // `expected` follows each event's own number, so one gap is reported once rather than for
    // every later event.
    expected = event.number + 1;
    if (!keys.insert(quill::NewsEventKey(event)).second)
      NoteFault("news: twice: " + quill::EncodeNewsEvent(event));
    if (event.kind == quill::NewsKind::Solve || event.kind == quill::NewsKind::Murdered)
      ++finished[event.name][event.date + " " + std::to_string(event.caseOfDay)];
  }
  std::string bytes;
  ReadFile(game_ / "user.qlr", bytes);
  int detectives = 0;
  for (int slot = 1; slot <= quill::kMaxDetectives; ++slot) {
    const size_t at = quill::kDetectiveRecordSize * static_cast<size_t>(slot - 1);
    if (at + quill::kDetectiveRecordSize > bytes.size()) break;
    const quill::DetectiveRecord record =
        quill::DecodeDetective(bytes.substr(at, quill::kDetectiveRecordSize));
    if (quill::IsFreeSlot(record)) continue;
    ++detectives;
    std::string name = record.detectiveName;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const int counted = quill::FieldNumber(record.casesSolved) + quill::FieldNumber(record.timesMurdered);
    // operator[] adds an empty entry for a detective with no news, which counts as zero cases.
    const auto& told = finished[name];
    int cases = static_cast<int>(told.size());
    // The current case, told but not counted by a node killed in between.
    if (told.count(record.lastPlayed + " " + std::to_string(quill::CaseNumber(record))) != 0) --cases;
    if (cases != counted)
      NoteFault("news: " + name + " has " + std::to_string(counted) + " cases finished, " +
                std::to_string(told.size()) + " in the news");
  }
  std::printf("news: %zu events, %d detectives' cases all told once\n", events.size(), detectives);
}

// Only the game's own files may remain; and no node may still hold a lock.
void Soak::CheckLeftovers() {
  // Decides by folder: node folders may hold only drop files, the news and web folders a fixed
  // set. The top folder allows installed files, game files, node entries and case copies.
  auto expected = [&](const std::string& name, bool inNodeFolder, bool inNewsFolder) {
    if (inNodeFolder) return name == "DOOR.SYS" || name == "DOOR32.SYS";
    if (inNewsFolder)
      return name == "events.txt" || name == "detectives.txt" || name == "news.lck" ||
             name == "index.html" || name == "news.atom" || name == "points.svg";
    if (installed_.count(name) != 0) return true;
    static const std::set<std::string> kGameFiles = {"Daily.fil", "score.fil", "score.txt",
                                                     "daily.lck", "score.lck", "visits.lck"};
    if (kGameFiles.count(name) != 0) return true;
    if (name.rfind("node", 0) == 0) return true;  // the nodes' folders and configurations
    // The day's masters and the detectives' copies: caseD.mas, cordD.R
    if ((name.rfind("case", 0) == 0 || name.rfind("cord", 0) == 0) && name.size() >= 7 &&
        name[5] == '.') {
      const std::string rest = name.substr(6);
      if (rest == "mas") return true;
      return !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos;
    }
    return false;
  };
  for (const auto& entry : fs::recursive_directory_iterator(game_)) {
    if (entry.is_directory()) continue;
    const bool inNews = entry.path().parent_path() == game_ / "news" ||
                        entry.path().parent_path() == game_ / "web";
    // Any folder other than the top one, news or web counts as a node folder, nodes/ included.
    const bool inNode = !inNews && entry.path().parent_path() != game_;
    const std::string name = entry.path().filename().string();
    if (name == "VANTRY.ERR") {
      std::string log;
      ReadFile(entry.path(), log);
      std::istringstream lines(log);
      for (std::string line; std::getline(lines, line);)
        NoteFault("error log: " + line.substr(0, line.find('\r')));
      continue;
    }
    // A killed node cannot remove the socket it offered for watching, "nodes/<node>.<pid>.sock".
    if (entry.path().parent_path() == game_ / "nodes" && name.size() > 5 &&
        name.compare(name.size() - 5, 5, ".sock") == 0) {
      const size_t dot = name.find('.');
      // The pid is read after the first dot; atoi stops at the next dot. A socket left by a killed
      // node is excused.
      const pid_t owner = static_cast<pid_t>(std::atoi(name.c_str() + dot + 1));
      if (killedPids_.count(owner) != 0) continue;
    }
    if (!expected(name, inNode, inNews))
      NoteFault("left behind: " + fs::relative(entry.path(), game_).string());
  }
  for (const char* name :
       {"user.qlr", "daily.lck", "score.lck", "visits.lck", "top.qlr", "news/news.lck"}) {
    // A file that cannot be opened is not probed, so a missing lock file is no fault.
    const int fd = ::open((game_ / name).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    // The zeroed probe covers the whole file. F_OFD_GETLK leaves l_type as F_UNLCK only when no
    // other open file description holds a conflicting lock, and this descriptor was just opened.
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
      NoteFault(std::string("a lock is still held on ") + name);
    ::close(fd);
  }
}

void Soak::Check() {
  // Each check reads the directory itself and reports through NoteFault, so the later checks run
  // even when CheckRegister stops early.
  CheckRegister();
  CheckCaseCopies();
  CheckHallOfFame();
  CheckNews();
  CheckLeftovers();
}

}  // namespace quill::bench::soak
