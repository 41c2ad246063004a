/*
 * Reads and writes the detective register through one LockedFile that keeps its lock for as long
 * as the RegisterFile lives. Open takes the shared or exclusive lock first; the read methods then
 * give one record, every whole record or the raw bytes, and the write methods put one record in
 * place or replace the whole file. ReadRegister does the open and the decoding for callers that
 * only want the records, and it counts a missing register as an empty one.
 */
#include "gamedir/register_file.h"

#include "platform/files.h"

namespace quill {
namespace {

off_t SlotOffset(int slot) {
  // Slots count from 1, so slot 1 starts at byte 0 and slot 3 starts two record sizes in.
  return static_cast<off_t>(kDetectiveRecordSize) * (slot - 1);
}

}  // namespace

int RegisterFile::Open(const GameDirectory& directory, LockMode mode, bool create) {
  return file_.Open(directory.Register(), mode, create, kRegisterFile);
}

int RegisterFile::CheckWhole() const {
  off_t size = 0;
  if (const int error = file_.Size(size); error != 0) return error;
  // A file shorter than all 50 records fails here even when its first records are whole.
  return size < kRegisterSize ? error::kInputPastEnd : 0;
}

int RegisterFile::ReadBytes(int slot, std::string& bytes) const {
  if (slot < 1 || slot > kMaxDetectives) return error::kBadRecordNumber;
  return file_.ReadAt(SlotOffset(slot), kDetectiveRecordSize, bytes);
}

int RegisterFile::ReadWhole(std::string& bytes) const {
  off_t size = 0;
  if (const int error = file_.Size(size); error != 0) return error;
  return file_.ReadAt(0, static_cast<size_t>(size), bytes);
}

int RegisterFile::ReadRecords(std::string& bytes) const {
  const int error = file_.ReadAt(0, static_cast<size_t>(kRegisterSize), bytes);
  // Running past the end is not an error for this read: a short register gives only the records it
  // has.
  return error == error::kInputPastEnd ? 0 : error;
}

int RegisterFile::ReadDetectives(std::vector<DetectiveRecord>& records) const {
  records.clear();
  std::string bytes;
  if (const int error = ReadRecords(bytes); error != 0) return error;
  // Only whole records are decoded; a record cut short at the end is dropped, so two and a half
  // records' bytes give two.
  for (size_t at = 0; at + kDetectiveRecordSize <= bytes.size(); at += kDetectiveRecordSize)
    records.push_back(DecodeDetective(bytes.substr(at, kDetectiveRecordSize)));
  return 0;
}

int RegisterFile::Read(int slot, DetectiveRecord& record) const {
  std::string bytes;
  if (const int error = ReadBytes(slot, bytes); error != 0) return error;
  record = DecodeDetective(bytes);
  return 0;
}

int RegisterFile::Write(int slot, const DetectiveRecord& record, Flush flush) {
  if (slot < 1 || slot > kMaxDetectives) return error::kBadRecordNumber;
  return file_.WriteAt(SlotOffset(slot), EncodeDetective(record), flush);
}

int RegisterFile::WriteWhole(const std::string& bytes) {
  if (const int error = file_.WriteAt(0, bytes); error != 0) return error;
  // The truncate follows the write, so a register that was longer than `bytes` loses its old tail.
  return file_.Truncate(static_cast<off_t>(bytes.size()));
}

int ReadRegister(const GameDirectory& directory, RegisterFile& held,
                 std::vector<DetectiveRecord>& records) {
  records.clear();
  const int error = held.Open(directory, LockMode::Shared);
  // A missing register leaves `records` empty and returns 0.
  if (error == error::kFileNotFound) return 0;
  if (error != 0) return error;
  return held.ReadDetectives(records);
}

int ReadRegister(const GameDirectory& directory, std::vector<DetectiveRecord>& records) {
  // The lock lives only as long as this local object, so it ends when the function returns.
  RegisterFile file;
  return ReadRegister(directory, file, records);
}

}  // namespace quill
