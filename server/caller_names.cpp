// A board's caller's name by the owner-key rule (see caller_names.h).
#include "server/caller_names.h"

#include <algorithm>
#include <vector>

#include "gamedir/register_file.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/owner_key.h"
#include "platform/utf8_decoder.h"

namespace quill {
namespace {

constexpr const char* kControlRefusal = "Your name holds a control character; the game cannot take it.";
constexpr const char* kStatedRefusal =
    "Your name has the shape of the server's own keys; ask your sysop to change it.";

// Control characters are refused before the key-shape test; a handle is set only when neither
// refusal applies.
HandedName FromCp437(std::string_view cp437) {
  HandedName name;
  if (Cp437NameFault(cp437) == OwnerNameFault::kControl) {
    name.refusal = kControlRefusal;
  } else if (LooksLikeStatedKey(cp437)) {
    name.refusal = kStatedRefusal;
  } else {
    name.handle = std::string(cp437);
  }
  return name;
}

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

// A byte the decoder drops, or a sequence still unfinished at the end, means the bytes are not
// UTF-8.
bool IsUtf8(std::string_view bytes) {
  Utf8Decoder decoder;
  for (char ch : bytes) {
    if (decoder.Feed(static_cast<std::uint8_t>(ch)).dropped) return false;
  }
  return !decoder.Pending();
}

}  // namespace

HandedName TokenUserName(std::string_view utf8) {
  const OwnerName exact = OwnerNameFromUtf8(utf8);
  if (exact.fault == OwnerNameFault::kControl) return {"", kControlRefusal, ""};
  // A name with no code page 437 form is handed its stated owner key instead of being refused.
  if (exact.fault == OwnerNameFault::kNotCp437) return {StatedOwnerKey(utf8), "", ""};
  return FromCp437(exact.cp437);
}

HandedName RloginHandleName(std::string_view bytes) {
  // ASCII reads the same in both encodings, and bytes that are not UTF-8 are taken as code page
  // 437. Other bytes go by the UTF-8 rule, and when they are accepted their raw form is kept as
  // oldHandle.
  if (IsAscii(bytes) || !IsUtf8(bytes)) return FromCp437(bytes);
  HandedName name = TokenUserName(bytes);
  if (name.refusal.empty()) name.oldHandle = std::string(bytes);
  return name;
}

HandedName Cp437BoardName(std::string_view cp437) {
  return FromCp437(cp437);
}

// Runs under the register's exclusive lock; a missing register is no error and moves nothing.
int MoveOldOwner(const std::string& folder, const std::string& oldHandle,
                 const std::string& handle, bool& moved) {
  moved = false;
  GameDirectory directory;
  if (const int error = GameDirectory::Open(folder, directory); error != 0) return error;
  RegisterFile file;
  if (const int failed = file.Open(directory, LockMode::Exclusive); failed != 0)
    return failed == error::kFileNotFound ? 0 : failed;
  std::vector<DetectiveRecord> records;
  if (const int error = file.ReadDetectives(records); error != 0) return error;
  const std::string oldKey = OwnerKey(oldHandle);
  const std::string newKey = OwnerKey(handle);
  if (oldKey == newKey) return file.Release();
  const auto owns = [&records](const std::string& key) {
    return std::find_if(records.begin(), records.end(),
                        [&key](const DetectiveRecord& r) { return r.ownerName == key; });
  };
  // Nothing moves when a record already carries the new key, nor when no record carries the old
  // one.
  if (owns(newKey) != records.end()) return file.Release();
  const auto old = owns(oldKey);
  if (old == records.end()) return file.Release();
  // Only the first record with the old key is rewritten; its slot is its index plus one.
  old->ownerName = newKey;
  if (const int error = file.Write(static_cast<int>(old - records.begin()) + 1, *old); error != 0)
    return error;
  moved = true;
  return file.Release();
}

}  // namespace quill
