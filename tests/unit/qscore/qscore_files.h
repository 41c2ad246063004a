// Test helpers for the Hall of Fame: a scratch game directory, whole-file reads and writes, and
// register records built field by field.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gamedir/game_directory.h"

namespace quill::qscore::testing {

/// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("qscore-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::string Path() const { return path_.string(); }
  /// The directory as the programs open it.
  GameDirectory Directory() const {
    GameDirectory directory;
    GameDirectory::Open(Path(), directory);
    return directory;
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline std::string FixturePath(const std::string& name) {
  return (std::filesystem::path(QUILL_SOURCE_DIR) / "tests" / "fixtures" / "qscore" / name).string();
}

/// The register of the fixture "register.txt": one record a line, padded with blanks to 101 bytes
/// (so the reserved blanks at the end of a record need not be kept in the text file).
inline std::string FixtureRegister() {
  std::ifstream in(FixturePath("register.txt"));
  std::string line;
  std::string bytes;
  while (std::getline(in, line)) {
    line.resize(101, ' ');
    bytes += line;
  }
  return bytes;
}

/// Text right-aligned in a field of `width`.
inline std::string Right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

/// Text left-aligned in a field of `width`.
inline std::string Left(const std::string& text, std::size_t width) {
  std::string field = text;
  field.resize(width, ' ');
  return field;
}

/// A register record of 101 bytes with the fields the Hall of Fame reads.
inline std::string DetectiveRecord(const std::string& owner, const std::string& name,
                                   const std::string& points, const std::string& monthCases,
                                   const std::string& solved, const std::string& murdered) {
  return Left(owner, 20) + Left(name, 20) + "12-11-2026" + Right(points, 8) + Right(monthCases, 4) +
         Right(solved, 4) + Right(murdered, 4) + "  0" + " 1" + " 28" + " 21" +
         std::string(20, ' ');
}

/// A free slot as a new installation writes it.
inline std::string FreeRecord() {
  return Left("None", 20) + std::string(20, ' ') + "00/00/0000" + "       0" + "   0   0   0" +
         "  0 1 28 21" + std::string(20, ' ');
}

/// A register of 50 records: the given detectives in their slots (1-based), free slots elsewhere.
struct Slot {
  int number;
  std::string record;
};
inline std::string Register(const std::vector<Slot>& slots) {
  std::vector<std::string> records(50, FreeRecord());
  for (const Slot& slot : slots) records[static_cast<std::size_t>(slot.number - 1)] = slot.record;
  std::string bytes;
  for (const std::string& record : records) bytes += record;
  return bytes;
}

/// The lines of a CR LF text, without their line ends.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace quill::qscore::testing
