// The detective register: record reads and writes under a lock on "user.qlr", and the look-up
// (or creation) of the caller's detective at the start of a visit.
#include "game/register.h"

#include "doorkit/display.h"
#include "doorkit/door.h"
#include "doorkit/error_trap.h"
#include "doorkit/input.h"
#include "game/case_files.h"
#include "game/detective_record.h"
#include "game/end_game.h"
#include "platform/files.h"
#include "platform/locked_file.h"

namespace quill {
namespace {

constexpr int kRegisterLocation = 420;

off_t SlotOffset(int slot) {
  return static_cast<off_t>(kDetectiveRecordSize) * (slot - 1);
}

int ReadSlot(const LockedFile& file, int slot, DetectiveRecord& record) {
  if (slot < 1 || slot > kMaxDetectives) return error::kBadRecordNumber;
  std::string bytes;
  if (const int error = file.ReadAt(SlotOffset(slot), kDetectiveRecordSize, bytes); error != 0)
    return error;
  record = DecodeDetective(bytes);
  return 0;
}

// Reads slots 1..50 in turn through an open register.
int Scan(const LockedFile& file, const std::string& ownerKey, DetectiveSearch& search) {
  search = {};
  for (int slot = 1; slot <= kMaxDetectives; ++slot) {
    DetectiveRecord record;
    if (const int error = ReadSlot(file, slot, record); error != 0) return error;
    if (record.ownerName == ownerKey) {
      search.foundSlot = slot;
      return 0;
    }
    if (search.freeSlot == 0 && IsFreeSlot(record)) search.freeSlot = slot;
  }
  return 0;
}

// The register is made by the installation with all its records; the game never extends it.
int CheckWholeRegister(const LockedFile& file) {
  off_t size = 0;
  if (const int error = file.Size(size); error != 0) return error;
  return size < SlotOffset(kMaxDetectives + 1) ? error::kInputPastEnd : 0;
}

[[noreturn]] void RegisterError(Game& game, int error) {
  ErrorTrap(game.door, kRegisterLocation, error, std::string("Register: ") + kRegisterFile);
}

// Asks until the caller types a name; neither Enter alone nor the time-out answer is a name.
std::string AskDetectiveName(Door& door) {
  for (;;) {
    Display(door, BlankLine, 11, 0, 0, 0, 22, 1, 0, 0, 0, 0);
    GetInput(door, 20, 120, 15, 0, 0, "Enter the name of your Detective:", 14, 0, 22, 1, 1);
    const std::string& answer = door.caller.inputText;
    if (!answer.empty() && answer != "-1") return answer;
  }
}

[[noreturn]] void RegisterFull(Game& game) {
  Display(game.door, "This game is full, ask your ^Sysop^ to start another.", 15, 0, 0, 0, 22, 1, 0,
          0, 0, 1);
  EndGame(game);
}

}  // namespace

int ReadDetective(int slot, DetectiveRecord& record) {
  if (slot < 1 || slot > kMaxDetectives) return error::kBadRecordNumber;
  LockedFile file;
  if (const int error = file.Open(kRegisterFile, LockMode::Shared, false); error != 0) return error;
  return ReadSlot(file, slot, record);
}

int WriteDetective(int slot, const DetectiveRecord& record) {
  if (slot < 1 || slot > kMaxDetectives) return error::kBadRecordNumber;
  LockedFile file;
  if (const int error = file.Open(kRegisterFile, LockMode::Exclusive, false); error != 0)
    return error;
  if (const int error = CheckWholeRegister(file); error != 0) return error;
  return file.WriteAt(SlotOffset(slot), EncodeDetective(record));
}

int SearchRegister(const std::string& ownerKey, DetectiveSearch& search) {
  LockedFile file;
  if (const int error = file.Open(kRegisterFile, LockMode::Shared, false); error != 0) return error;
  return Scan(file, ownerKey, search);
}

int ClaimDetective(const std::string& ownerKey, const DetectiveRecord& newRecord, int& slot) {
  slot = 0;
  LockedFile file;
  if (const int error = file.Open(kRegisterFile, LockMode::Exclusive, false); error != 0)
    return error;
  DetectiveSearch search;
  if (const int error = Scan(file, ownerKey, search); error != 0) return error;
  if (search.foundSlot != 0) {
    slot = search.foundSlot;
    return 0;
  }
  if (search.freeSlot == 0) return 0;
  if (const int error = file.WriteAt(SlotOffset(search.freeSlot), EncodeDetective(newRecord));
      error != 0)
    return error;
  slot = search.freeSlot;
  return 0;
}

void WriteCurrentDetective(Game& game) {
  if (const int error = WriteDetective(game.recordNumber, game.record); error != 0)
    RegisterError(game, error);
}

void FindDetective(Game& game) {
  Door& door = game.door;
  const std::string key = OwnerKey(door.caller.userName);
  DetectiveSearch search;
  if (const int error = SearchRegister(key, search); error != 0) RegisterError(game, error);
  int slot = search.foundSlot;
  if (slot == 0) {
    if (search.freeSlot == 0) RegisterFull(game);
    const std::string name = AskDetectiveName(door);
    // Another node may have taken the free slot (or created this caller) while the name was
    // typed: the claim searches again under the write lock.
    if (const int error = ClaimDetective(key, NewDetective(key, name), slot); error != 0)
      RegisterError(game, error);
    if (slot == 0) RegisterFull(game);
  }
  // The caller's name stays as the board gave it: it goes back into the drop file, where a
  // name cut or padded to the register's 20 characters would not be the board's any more.
  game.recordNumber = slot;
  if (const int error = ReadDetective(slot, game.record); error != 0) RegisterError(game, error);
  PrepareDay(game);
}

}  // namespace quill
