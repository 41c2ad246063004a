// Scaffolding of the drop-file tests (see drop_test_support.h).
#include "drop_test_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "doorkit/start_session.h"

namespace quill::droptest {

// Fixtures are found under the source tree named at build time, not under the working directory.
std::filesystem::path FixtureRoot() {
  return std::filesystem::path(QUILL_SOURCE_DIR) / "tests" / "fixtures" / "dropfiles";
}

// Reads the whole file in binary. A missing file gives an empty string, so ErrorLog is "" when no
// log was written.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Writes in binary, so CR LF stays as given. Any existing file is replaced.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Each test gets a fresh temporary directory and makes it the current one, so relative drop file
// paths resolve there. The door reads its environment from the test's map instead of the process.
void DropFileTest::SetUp() {
  previous_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "quill-drops-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  directory = pattern;
  std::filesystem::current_path(directory);
  door.environment = [this](const std::string& name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
}

// Moves out of the directory before removing it. Removal errors are ignored.
void DropFileTest::TearDown() {
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

// Four configuration lines are written (the drop file path, board name and two sysop name lines)
// and skipped, so `moreLines` is what gets read next. The start minute comes from the fake clock:
// 10:00 gives 600.
void DropFileTest::Configure(const std::string& dropFilePath, const std::string& moreLines) {
  door.configuration.OpenText(dropFilePath + "\r\nTest Board\r\nSally\r\nSysop\r\n" + moreLines);
  for (int i = 0; i < 4; ++i) door.configuration.NextLine();
  door.caller.dropFilePath = dropFilePath;
  door.caller.bbsName = "Test Board";
  const ClockReading now = clock.Now();
  door.caller.doorStartMinute = static_cast<std::int16_t>(now.hour * 60 + now.minute);
}

// Fills in a first name when the reader left none: "John Public" gives "John". Then it decides
// whether the session is local.
void DropFileTest::FinishStartup() {
  CallerRecord& c = door.caller;
  if (c.firstName.empty()) {
    const size_t blank = c.userName.find(' ');
    if (blank != std::string::npos) c.firstName = c.userName.substr(0, blank);
  }
  c.localMode = DropFileSessionIsLocal(door);
}

std::string DropFileTest::ErrorLog() const {
  return ReadBytes(directory / "VANTRY.ERR");
}

}  // namespace quill::droptest
