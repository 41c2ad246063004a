// The register as the programs that only read it see it: the whole records under the shared
// lock, a missing register an empty one.
#include "gamedir/register_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quill {
namespace {

// Each test gets a temporary game directory, and WriteRegister puts raw bytes into its user.qlr.
class RegisterReading : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-reg-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    ASSERT_EQ(GameDirectory::Open(root_.string(), directory_), 0);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void WriteRegister(const std::string& bytes) {
    std::ofstream(root_ / "user.qlr", std::ios::binary) << bytes;
  }
  std::filesystem::path root_;
  GameDirectory directory_;
};

TEST_F(RegisterReading, AMissingRegisterIsAnEmptyOne) {
  // The vector starts with three records, so the test shows that a missing register clears it and
  // still returns 0.
  std::vector<DetectiveRecord> records(3);
  EXPECT_EQ(ReadRegister(directory_, records), 0);
  EXPECT_TRUE(records.empty());
}

TEST_F(RegisterReading, OnlyWholeRecordsAreReadAndAtMostFifty) {
  DetectiveRecord spade = NewDetective(OwnerKey("Sam Caller"), "Spade");
  std::string bytes = EncodeDetective(FreeDetective()) + EncodeDetective(spade);
  // The trailing 50 bytes are only part of a record and yield no entry.
  WriteRegister(bytes + EncodeDetective(spade).substr(0, 50));
  std::vector<DetectiveRecord> records;
  ASSERT_EQ(ReadRegister(directory_, records), 0);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(IsFreeSlot(records[0]));
  EXPECT_EQ(records[1].detectiveName, spade.detectiveName);

  std::string many;
  // kMaxDetectives + 3 whole records on disk still yield only kMaxDetectives.
  for (int n = 0; n < kMaxDetectives + 3; ++n) many += EncodeDetective(spade);
  WriteRegister(many);
  ASSERT_EQ(ReadRegister(directory_, records), 0);
  EXPECT_EQ(records.size(), static_cast<size_t>(kMaxDetectives));
}

TEST_F(RegisterReading, TheHeldReadKeepsTheSharedLockUntilReleased) {
  WriteRegister(EncodeDetective(FreeDetective()));
  RegisterFile held;
  std::vector<DetectiveRecord> records;
  ASSERT_EQ(ReadRegister(directory_, held, records), 0);
  ASSERT_EQ(records.size(), 1u);
  // Another reader shares it; a writer would wait, so a writer's try shows the lock held.
  std::vector<DetectiveRecord> again;
  EXPECT_EQ(ReadRegister(directory_, again), 0);
  // An F_OFD_SETLK lock belongs to its open file description, so a try from this fresh descriptor
  // can conflict with the held lock inside one process. The zeroed l_start and l_len cover the
  // whole file.
  const int fd = ::open((root_ / "user.qlr").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // F_OFD_SETLK does not wait, so -1 means the shared lock is still held; after Release the same
  // try succeeds.
  EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), -1);
  held.Release();
  EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  ::close(fd);
}

}  // namespace
}  // namespace quill
