/*
 * Answers the door's and the sysop's questions through the byte locks of visits.lck. Each method
 * first opens the file through Ready on first use, then locks or tests byte 0 or a slot's byte. A
 * door that takes a slot writes its node number into that slot's 8-byte note, so a door that is
 * turned away can read where the detective is being played.
 */
#include "gamedir/visit_locks.h"

#include <algorithm>
#include <string>

#include "gamedir/detective_record.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quill {
namespace {

constexpr off_t kGameOpenByte = 0;
constexpr off_t kNodeNotes = 64;
constexpr size_t kNodeNoteSize = 8;

off_t NodeNoteOffset(int slot) {
  // Slot 1's note starts at byte 64 and slot 50's at 64 + 8 × 49 = 456.
  return kNodeNotes + static_cast<off_t>(kNodeNoteSize) * (slot - 1);
}

std::string NodeNote(int node) {
  const std::string digits = std::to_string(node);
  // The number is right-aligned in eight bytes: node 3 is written as seven blanks and then "3".
  return std::string(kNodeNoteSize - std::min(digits.size(), kNodeNoteSize), ' ') + digits;
}

// A note that holds no number (a slot never noted) gives 0.
int NoteNode(const std::string& note) {
  const std::string_view digits = LeadingBlanksTrimmed(note);
  if (digits.empty()) return 0;
  int node = 0;
  for (const char digit : digits) {
    // Any byte that is not a digit gives 0, and so does a value that grows past 99999; "      12"
    // gives 12.
    if (digit < '0' || digit > '9' || node > 99999) return 0;
    node = node * 10 + (digit - '0');
  }
  return node;
}

}  // namespace

int VisitLocks::Ready() {
  return file_.IsOpen() ? 0 : file_.Open(path_, kVisitLockFile);
}

int VisitLocks::HoldGameOpen() {
  if (const int error = Ready(); error != 0) return error;
  return file_.HoldShared(kGameOpenByte);
}

int VisitLocks::TakeSlot(int slot, int node, bool& taken, int& otherNode) {
  taken = false;
  otherNode = 0;
  if (slot < 1 || slot > kMaxDetectives) return error::kBadRecordNumber;
  if (const int error = Ready(); error != 0) return error;
  if (const int error = file_.TryHoldAlone(slot, taken); error != 0) return error;
  // The note is written only after the byte is held, so only the door playing the slot ever
  // overwrites it.
  if (taken) return file_.WriteAt(NodeNoteOffset(slot), NodeNote(node));
  std::string note;
  if (const int error = file_.ReadAt(NodeNoteOffset(slot), kNodeNoteSize, note); error != 0)
    return error;
  // The byte is held elsewhere, so this note was written by the door that holds it now.
  otherNode = NoteNode(note);
  return 0;
}

int VisitLocks::TryHoldGameAlone(bool& alone) {
  alone = false;
  if (const int error = Ready(); error != 0) return error;
  return file_.TryHoldAlone(kGameOpenByte, alone);
}

int VisitLocks::IsSlotInPlay(int slot, bool& inPlay) {
  inPlay = false;
  if (slot < 1 || slot > kMaxDetectives) return error::kBadRecordNumber;
  if (const int error = Ready(); error != 0) return error;
  return file_.IsHeldElsewhere(slot, inPlay);
}

}  // namespace quill
