// Shared scaffolding of the drop-file tests: a door on a fake clock with an in-memory
// environment, run inside a fresh temporary directory, and the fixture files of the round trips.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "doorkit/door.h"
#include "doorkit/process_end.h"
#include "fakes/fake_clock.h"

namespace quill::droptest {

/// The directory of the round-trip fixtures: tests/fixtures/dropfiles.
std::filesystem::path FixtureRoot();

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

/// A test that runs in its own temporary directory with a door on a fake clock (10:00:00).
class DropFileTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Sets up the door as start-up does before the reader: the configuration in memory (the
  /// drop-file path first) and the door's start minute.
  void Configure(const std::string& dropFilePath, const std::string& moreConfigurationLines = "");
  /// Start-up's steps after the reader: first name from the user name, local mode from the rate
  /// and DOOR_LINK.
  void FinishStartup();
  /// Runs `action`, expecting the error trap; returns the exit status it ended with.
  template <typename Action>
  std::optional<int> ExpectProcessEnd(Action action) {
    try {
      action();
    } catch (const ProcessEnd& end) {
      return end.exitStatus;
    }
    return std::nullopt;
  }
  /// The error log's contents ("" when none was written).
  std::string ErrorLog() const;

  FakeClock clock;
  Door door{clock};
  std::map<std::string, std::string> environment;
  std::filesystem::path directory;

 private:
  std::filesystem::path previous_;
};

}  // namespace quill::droptest
