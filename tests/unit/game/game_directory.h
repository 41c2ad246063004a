// A temporary game directory that is the working directory while a test runs (so the helpers
// below and the door's default game directory find its files there), with helpers to write the
// files the game reads.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "doorkit/door.h"
#include "fakes/fake_clock.h"
#include "game/game_state.h"
#include "gamedir/detective_record.h"

namespace quill {

class TemporaryGameDirectory {
 public:
  TemporaryGameDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-game-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TemporaryGameDirectory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryGameDirectory(const TemporaryGameDirectory&) = delete;
  TemporaryGameDirectory& operator=(const TemporaryGameDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

inline void WriteText(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// A register of `records` free slots, as the setup command makes it (50 for a real one).
inline void WriteFreeRegister(int records = kMaxDetectives) {
  std::string bytes;
  for (int i = 0; i < records; ++i) bytes += EncodeDetective(FreeDetective());
  WriteText("user.qlr", bytes);
}

/// Puts a record's bytes into slot `slot` of "user.qlr" without going through the game.
inline void PutRecord(int slot, const DetectiveRecord& record) {
  std::fstream file("user.qlr", std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(kDetectiveRecordSize) * (slot - 1));
  file << EncodeDetective(record);
}

/// True while some node holds a lock on the file (an open-file-description lock of its own
/// sees every other one, in this process too).
inline bool LockHeld(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

/// The raw 101 bytes of slot `slot`.
inline std::string RecordBytes(int slot) {
  return ReadText("user.qlr").substr(kDetectiveRecordSize * (slot - 1), kDetectiveRecordSize);
}

/// A headless local door on a fake clock (12-12-2026 10:00 unless `start` says otherwise), with
/// a game on it: a visit that begins when the fixture is made.
struct GameFixture {
  explicit GameFixture(ClockReading start = {2026, 12, 12, 10, 0, 0})
      : clock(start), door(clock), game(door) {
    CallerRecord& c = door.caller;
    door.callerTerminal.TakeAnsi(true, FactSource::kLocal);
    c.colorOn = true;
    c.localMode = true;
    c.localDisplay = true;
    c.crLf = "\r\n";
    door.console.SetWindow(1, 23);
  }
  FakeClock clock;
  Door door;
  Game game;
};

}  // namespace quill
