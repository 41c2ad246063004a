#include "qsysop/list_command.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/text.h"
#include "qsysop/exit_status.h"
#include "qsysop/register_snapshot.h"

namespace quill::qsysop {
namespace {

// Widths in characters; a code page 437 byte is one character on the screen whatever its
// UTF-8 length, so texts are padded before they are shown.
std::string Left(std::string_view field, size_t width) {
  std::string text(TrailingBlanksTrimmed(field));
  if (text.size() < width) text.append(width - text.size(), ' ');
  return Cp437ToUtf8(text);
}

std::string Right(const std::string& text, size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Number(std::string_view field) {
  const std::string text = Shown(field);
  const size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? "" : text.substr(start);
}

// One line of at most 79 columns, so the table never wraps on an 80-column terminal: names take
// their 20 columns, the figures no more than their headers, and a slot being played is marked
// with "*" after its number. The CSV form carries everything at full width.
void WriteTable(const RegisterSnapshot& snapshot, std::ostream& out) {
  out << "Slot " << Left("Owner", 20) << " " << Left("Detective", 20) << "  Points Solved Killed"
      << " Played\n";
  bool anyInPlay = false;
  for (const SlotEntry& entry : snapshot.taken) {
    const DetectiveRecord& r = entry.record;
    anyInPlay = anyInPlay || entry.inPlay;
    std::string row = Right(std::to_string(entry.slot), 3) + (entry.inPlay ? "*" : " ") + " " +
                      Left(r.ownerName, 20) + " " + Left(r.detectiveName, 20) + " " +
                      Right(Number(r.points), 7) + " " + Right(Number(r.casesSolved), 6) + " " +
                      Right(Number(r.timesMurdered), 6) + " " + Left(r.lastPlayed, 10);
    row.erase(row.find_last_not_of(' ') + 1);
    out << row << "\n";
  }
  const size_t taken = snapshot.taken.size();
  out << taken << (taken == 1 ? " slot" : " slots") << " of " << kMaxDetectives << " taken, "
      << kMaxDetectives - static_cast<int>(taken) << " free."
      << (anyInPlay ? " * being played right now." : "") << "\n";
}

void WriteCsv(const RegisterSnapshot& snapshot, std::ostream& out) {
  out << "slot,owner,detective,points,solved,murdered,last_played,playing\n";
  for (const SlotEntry& entry : snapshot.taken) {
    const DetectiveRecord& r = entry.record;
    out << entry.slot << ',' << CsvField(Shown(r.ownerName)) << ','
        << CsvField(Shown(r.detectiveName)) << ',' << CsvField(Number(r.points)) << ','
        << CsvField(Number(r.casesSolved)) << ',' << CsvField(Number(r.timesMurdered)) << ','
        << CsvField(Shown(r.lastPlayed)) << ',' << (entry.inPlay ? "yes" : "no") << "\n";
  }
}

}  // namespace

int ListCommand(const GameDirectory& directory, bool csv, std::ostream& out, std::ostream& err) {
  RegisterFile file;
  VisitLocks visits(directory);
  RegisterSnapshot snapshot;
  if (!ReadRegister(directory, file, LockMode::Shared, visits, snapshot, err)) return kExitNotDone;
  if (csv) {
    WriteCsv(snapshot, out);
  } else {
    WriteTable(snapshot, out);
  }
  if (snapshot.damage.empty()) return kExitDone;
  ReportDamage(snapshot, "the slots above are those that could be read", err);
  return kExitNotDone;
}

}  // namespace quill::qsysop
