/*
 * Creates, releases and tests the busy flags of an outbound address. Before a flag counts as busy,
 * its text is checked for a process id followed by " qleague"; a flag like that is deleted when
 * its process is gone or the flag is too old. Flags with any other text are left alone and keep
 * the address busy.
 */
#include "league/busy_flag.h"

#include "platform/directories.h"
#include "platform/files.h"
#include "platform/process.h"

namespace quill::league {
namespace {

constexpr std::string_view kFlagMark = " qleague";

// The process id of a flag qleague wrote, or 0 for any other flag.
long OwnFlagProcess(const std::string& text) {
  std::string_view line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (!line.ends_with(kFlagMark)) return 0;
  line.remove_suffix(kFlagMark.size());
  // At most nine digits are read, so the id fits in a long; "1234 qleague\r\n" gives 1234.
  if (line.empty() || line.size() > 9) return 0;
  long id = 0;
  for (const char c : line) {
    if (c < '0' || c > '9') return 0;
    id = id * 10 + (c - '0');
  }
  return id;
}

// Removes `flag` when qleague wrote it and its process is gone or it is old.
void RemoveIfLeft(const std::string& flag) {
  std::string text;
  if (ReadTextFile(flag, text) != 0) return;
  const long id = OwnFlagProcess(text);
  // Flags this process wrote are never removed here; ReleaseBusyFlag does that.
  if (id == 0 || id == CurrentProcessId()) return;
  long age = 0;
  const bool old = FileAgeSeconds(flag, age) == 0 && age > kLeftFlagSeconds;
  if (ProcessStateOf(id) == ProcessState::Gone || old) DeleteFile(flag);
}

}  // namespace

std::string OwnFlagText() {
  return std::to_string(CurrentProcessId()) + std::string(kFlagMark) + "\n";
}

bool TakeBusyFlag(const std::string& stem) {
  const std::string flag = stem + ".bsy";
  if (CreateNewFile(flag, OwnFlagText()) == 0) return true;
  // The create fails while a flag exists, so it is tried once more after a leftover flag is
  // cleared; a live holder's flag makes the second try fail too.
  RemoveIfLeft(flag);
  return CreateNewFile(flag, OwnFlagText()) == 0;
}

void ReleaseBusyFlag(const std::string& stem) {
  std::string text;
  // The flag is deleted only when its text is exactly this process's text, so a flag another
  // process took in the meantime stays.
  if (ReadTextFile(stem + ".bsy", text) == 0 && text == OwnFlagText()) DeleteFile(stem + ".bsy");
}

bool AddressBusy(const std::string& stem) {
  bool busy = false;
  for (const char* ending : {".bsy", ".csy"}) {
    const std::string flag = stem + ending;
    if (CheckRegularFile(flag) != 0) continue;
    RemoveIfLeft(flag);
    // The address is busy when the flag is still there after the leftover check.
    if (CheckRegularFile(flag) == 0) busy = true;
  }
  return busy;
}

}  // namespace quill::league
