/*
 * These functions are three sysop commands over the news detectives file: listing notes, clearing
 * one detective's note, and hiding or unhiding a detective. Typed names are turned into code page
 * 437 by StoredName and compared with FoldedDetectiveName. Stored texts go back to the terminal
 * through Shown. Changes are made inside callbacks given to UpdateNewsDetectives or
 * UpdateNewsDetective, which edit the records in place.
 */
#include "qsysop/news_commands.h"

#include <vector>

#include "gamedir/detective_record.h"
#include "gamedir/news_detectives.h"
#include "gamedir/news_record.h"
#include "gamedir/register_file.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "qsysop/exit_status.h"

namespace quill::qsysop {
namespace {

// The sysop types names on a UTF-8 terminal; the register keeps them in code page 437.
std::string StoredName(const std::string& typed) { return Utf8ToCp437(typed).value_or(typed); }

// Control codes become blanks before conversion, so a stored name or note cannot move the cursor
// or clear the sysop's screen.
std::string Shown(std::string_view stored) { return Cp437ToUtf8(ControlCodesAsBlanks(stored)); }

}  // namespace

int NotesCommand(const GameDirectory& directory, std::ostream& out, std::ostream& err) {
  std::vector<NewsDetective> detectives;
  if (const int error = ReadNewsDetectives(directory, detectives); error != 0) {
    err << "qsysop: " << kNewsDetectivesFile << " cannot be read: " << ErrorReport(error) << "\n";
    return kExitNotDone;
  }
  // Only detectives with a note are counted and shown. A hidden detective's note is still listed,
  // with a mark.
  int notes = 0;
  for (const NewsDetective& d : detectives) {
    if (d.note.empty()) continue;
    out << Shown(d.name) << ": " << Shown(d.note) << (d.hidden ? "  (left out of the news)" : "")
        << "\n";
    ++notes;
  }
  out << notes << (notes == 1 ? " note" : " notes") << ".\n";
  return kExitDone;
}

int RemoveNoteCommand(const GameDirectory& directory, const std::string& name, std::ostream& out,
                      std::ostream& err) {
  const std::string stored = StoredName(name);
  bool found = false;
  const int error = UpdateNewsDetectives(directory, [&](std::vector<NewsDetective>& detectives) {
    for (NewsDetective& d : detectives) {
      // Entries without a note are skipped, so a known name with no note still ends in "no note".
      // Every matching entry that has one is cleared.
      if (FoldedDetectiveName(d.name) != FoldedDetectiveName(stored) || d.note.empty()) continue;
      d.note.clear();
      // The note's number is reset together with its text.
      d.noteNumber = 0;
      found = true;
    }
    // Reports whether any note was cleared.
    return found;
  });
  if (error != 0) {
    err << "qsysop: the notes cannot be changed: " << ErrorReport(error) << "\n";
    return kExitNotDone;
  }
  if (!found) {
    err << "qsysop: no note of a detective named " << name << "\n";
    return kExitNotDone;
  }
  out << "The note of " << name << " is removed.\n";
  return kExitDone;
}

int HideCommand(const GameDirectory& directory, const std::string& name, bool hidden,
                std::ostream& out, std::ostream& err) {
  const std::string stored = StoredName(name);
  std::vector<DetectiveRecord> records;
  // Hiding is refused unless the name belongs to a taken slot in the register.
  if (const int error = ReadRegister(directory, records); error != 0) {
    err << "qsysop: user.qlr cannot be read: " << ErrorReport(error) << "\n";
    return kExitNotDone;
  }
  std::string registered;
  for (const DetectiveRecord& record : records)
    if (!IsFreeSlot(record) && FoldedDetectiveName(record.detectiveName) == FoldedDetectiveName(stored))
      registered = std::string(TrailingBlanksTrimmed(record.detectiveName));
  if (registered.empty()) {
    err << "qsysop: no detective named " << name << "\n";
    return kExitNotDone;
  }
  std::vector<NewsEvent> events;
  // ReadNews's result is not checked. With no events, last is 0.
  ReadNews(directory, events);
  const long long last = events.empty() ? 0 : events.back().number;
  // A line made here for a detective the news has not met yet starts where the news is now, as
  // his first visit would have started it.
  if (const int error = UpdateNewsDetective(directory, registered,
                                            [hidden, last](NewsDetective& d) {
                                              d.hidden = hidden;
                                              // A line that already has a seen value keeps it;
                                              // only the hidden flag changes.
                                              if (d.seen == 0) d.seen = last;
                                              return true;
                                            });
      error != 0) {
    err << "qsysop: " << kNewsDetectivesFile << " cannot be changed: " << ErrorReport(error)
        << "\n";
    return kExitNotDone;
  }
  out << Shown(registered)
      << (hidden ? " is left out of the news and the web from now on.\n"
                 : " is in the news and the web again.\n");
  return kExitDone;
}

}  // namespace quill::qsysop
