// The detective register in the door: record reads and writes by slot, and the look-up (or
// creation) of the caller's detective at the start of a visit.
#include "game/register.h"

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/dropfiles/text_lines.h"
#include "doorkit/end_session.h"
#include "doorkit/error_trap.h"
#include "doorkit/input.h"
#include "doorkit/lock_waiting.h"
#include "doorkit/session_clock.h"
#include "game/case_files.h"
#include "game/end_game.h"
#include "game/message_rows.h"
#include "game/news.h"
#include "game/news_screen.h"
#include "gamedir/detective_record.h"
#include "gamedir/visit_locks.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quill {
namespace {

constexpr int kRegisterLocation = 420;

// Looks at slots 1..50 in turn, read at once through an open register. A register without a
// free slot is full only when its slots hold records (zeros of a file never written or random
// bytes are none): one that holds something else is damaged, and saying "full" would hide that
// from the sysop.
int Scan(const RegisterFile& file, const std::string& ownerKey, DetectiveSearch& search) {
  search = {};
  std::string records;
  if (const int error = file.ReadRecords(records); error != 0) return error;
  bool damaged = false;
  for (int slot = 1; slot <= kMaxDetectives; ++slot) {
    const size_t offset = static_cast<size_t>(slot - 1) * kDetectiveRecordSize;
    if (records.size() < offset + kDetectiveRecordSize) return error::kInputPastEnd;
    const std::string_view bytes = std::string_view(records).substr(offset, kDetectiveRecordSize);
    const DetectiveRecord record = DecodeDetective(bytes);
    if (record.ownerName == ownerKey) {
      search.foundSlot = slot;
      return 0;
    }
    if (search.freeSlot == 0 && IsFreeSlot(record)) search.freeSlot = slot;
    if (IsDamagedRecord(bytes)) damaged = true;
  }
  return search.freeSlot == 0 && damaged ? error::kBadRecordNumber : 0;
}

// True when a taken slot of another owner holds a detective called `name`.
int NameHeldByAnother(const RegisterFile& file, const std::string& ownerKey,
                      const std::string& name, bool& held) {
  held = false;
  std::string records;
  if (const int error = file.ReadRecords(records); error != 0) return error;
  const std::string wanted = FoldedDetectiveName(name);
  for (size_t offset = 0; offset + kDetectiveRecordSize <= records.size();
       offset += kDetectiveRecordSize) {
    const DetectiveRecord record =
        DecodeDetective(std::string_view(records).substr(offset, kDetectiveRecordSize));
    if (IsFreeSlot(record) || record.ownerName == ownerKey) continue;
    if (FoldedDetectiveName(record.detectiveName) == wanted) held = true;
  }
  return 0;
}

int TakeFoundSlot(DetectiveSearch& search, int node, VisitLocks& visits) {
  bool taken = false;
  const int error = visits.TakeSlot(search.foundSlot, node, taken, search.otherNode);
  search.playedElsewhere = error == 0 && !taken;
  return error;
}

[[noreturn]] void RegisterError(Game& game, int error) {
  ErrorTrap(game.door, kRegisterLocation, error, std::string("Register: ") + kRegisterFile);
}

// Tells the caller on the prompt row why his answer was not taken as a name.
void RefuseName(Door& door, std::string_view why) {
  ClearMessageRow(door, kPromptRow);
  Display(door, why, {.fore = LightRed, .row = kPromptRow, .col = 1});
}

// Asks until the caller types a name; neither Enter alone, nor blanks alone (the panel would show
// no name), nor the time-out answer is a name. Blanks before the name are dropped: they would
// set it a column out of line on the panel and in the Hall of Fame.
std::string AskDetectiveName(Door& door) {
  for (;;) {
    ClearMessageRow(door, kMessageRow, LightCyan);
    const std::string answer = GetInput(door, {.maxLength = 20,
                                               .timeoutSeconds = 120,
                                               .prompt = "Enter the name of your Detective:",
                                               .promptFore = Yellow,
                                               .row = kMessageRow,
                                               .col = 1});
    if (answer == kTimedOutAnswer) continue;
    const std::string name(LeadingBlanksTrimmed(answer));
    if (!BlanksTrimmed(name).empty()) return name;
    RefuseName(door, "Your detective needs a name: type one, then press Enter.");
  }
}

// A detective is played on one node at a time: a second visit is told where and ends.
[[noreturn]] void PlayedElsewhere(Game& game, int otherNode) {
  Door& door = game.door;
  const std::string where =
      otherNode > 0 ? "on node ^" + std::to_string(otherNode) + "^" : "on another node";
  ClearForLastWords(door);
  NewLines(door, 1);
  Display(door, "Your detective is on a case " + where + ", please try again in a few minutes.",
          {.fore = LightCyan, .newLine = true, .markup = true});
  door.endReason = "the caller's detective is on a case " +
                   (otherNode > 0 ? "on node " + std::to_string(otherNode) : "on another node");
  Delay(door, 3);
  EndSession(door, Goodbye::Say);
}

[[noreturn]] void RegisterFull(Game& game) {
  Display(game.door, "This game is full, ask your ^Sysop^ to start another.",
          {.row = kMessageRow, .col = 1, .markup = true});
  PressEnter(game.door);  // read before the Hall of Fame clears the screen
  EndGame(game);
}

}  // namespace

int ReadDetective(const GameDirectory& directory, int slot, DetectiveRecord& record) {
  if (slot < 1 || slot > kMaxDetectives) return error::kBadRecordNumber;
  RegisterFile file;
  if (const int error = file.Open(directory, LockMode::Shared); error != 0) return error;
  return file.Read(slot, record);
}

int WriteDetective(const GameDirectory& directory, int slot, const DetectiveRecord& record) {
  if (slot < 1 || slot > kMaxDetectives) return error::kBadRecordNumber;
  RegisterFile file;
  if (const int error = file.Open(directory, LockMode::Exclusive); error != 0) return error;
  if (const int error = file.CheckWhole(); error != 0) return error;
  if (const int error = file.Write(slot, record); error != 0) return error;
  return file.Release();
}

int SearchRegister(const GameDirectory& directory, const std::string& ownerKey, int node,
                   DetectiveSearch& search, VisitLocks& visits) {
  RegisterFile file;
  if (const int error = file.Open(directory, LockMode::Shared); error != 0) return error;
  if (const int error = Scan(file, ownerKey, search); error != 0) return error;
  return search.foundSlot != 0 ? TakeFoundSlot(search, node, visits) : 0;
}

int ClaimDetective(const GameDirectory& directory, const std::string& ownerKey,
                   const DetectiveRecord& newRecord, int node, DetectiveSearch& claim,
                   VisitLocks& visits) {
  RegisterFile file;
  if (const int error = file.Open(directory, LockMode::Exclusive); error != 0) return error;
  if (const int error = Scan(file, ownerKey, claim); error != 0) return error;
  if (claim.foundSlot == 0) {
    if (claim.freeSlot == 0) return 0;
    if (const int error =
            NameHeldByAnother(file, ownerKey, newRecord.detectiveName, claim.nameTaken);
        error != 0 || claim.nameTaken)
      return error;
    if (const int error = file.Write(claim.freeSlot, newRecord); error != 0) return error;
    claim.foundSlot = claim.freeSlot;
  }
  if (const int error = TakeFoundSlot(claim, node, visits); error != 0) return error;
  return file.Release();
}

void WriteCurrentDetective(Game& game) {
  SavingProgress saving(game.door, "the detective of slot " + std::to_string(game.recordNumber));
  if (const int error = WriteDetective(game.door.gameDirectory, game.recordNumber, game.record);
      error != 0)
    RegisterError(game, error);
}

void TurnAwayIfPlayedElsewhere(Game& game) {
  DetectiveSearch search;
  if (const int error = SearchRegister(game.door.gameDirectory, OwnerKey(game.door.caller.userName),
                                       game.door.caller.nodeNumber, search, game.visits);
      error != 0)
    RegisterError(game, error);
  if (search.playedElsewhere) PlayedElsewhere(game, search.otherNode);
}

void FindDetective(Game& game) {
  Door& door = game.door;
  const std::string key = OwnerKey(door.caller.userName);
  const int node = door.caller.nodeNumber;
  DetectiveSearch search;
  if (const int error = SearchRegister(game.door.gameDirectory, key, node, search, game.visits);
      error != 0)
    RegisterError(game, error);
  bool created = false;
  while (search.foundSlot == 0) {
    if (search.freeSlot == 0) RegisterFull(game);
    const std::string name = AskDetectiveName(door);
    // Another node may have taken the free slot (or created this caller, or a detective of this
    // name) while the name was typed: the claim searches again under the write lock.
    if (const int error = ClaimDetective(game.door.gameDirectory, key, NewDetective(key, name),
                                         node, search, game.visits);
        error != 0)
      RegisterError(game, error);
    if (search.foundSlot != 0 && !search.playedElsewhere) created = true;
    if (search.nameTaken) {
      RefuseName(door, "\"" + std::string(TrailingBlanksTrimmed(name)) +
                           "\" is another caller's detective: please choose another.");
    } else if (search.foundSlot == 0) {
      RegisterFull(game);
    }
  }
  if (search.playedElsewhere) PlayedElsewhere(game, search.otherNode);
  const int slot = search.foundSlot;
  // The caller's name stays as the board gave it: it goes back into the drop file, where a
  // name cut or padded to the register's 20 characters would not be the board's any more.
  game.recordNumber = slot;
  if (const int error = ReadDetective(game.door.gameDirectory, slot, game.record); error != 0)
    RegisterError(game, error);
  door.watchLabel = game.record.detectiveName;
  if (created) NoteNewDetective(game);
  ShowNewsSinceLastVisit(game);
  PrepareDay(game);
}

}  // namespace quill
