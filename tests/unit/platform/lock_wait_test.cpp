// The shared wait for another holder's lock: taken at once when free, the watcher asked about
// once a second while it waits, the wait given up when the watcher says so (error 70), and the
// lock granted as soon as its holder lets go.
#include "platform/lock_wait.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/byte_locks.h"
#include "platform/files.h"
#include "platform/locked_file.h"

namespace quill {
namespace {

class LockWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-lock-XXXXXX").string();
    directory_ = ::mkdtemp(pattern.data());
    lockName_ = (directory_ / "turn.lck").string();
  }
  void TearDown() override {
    SetLockWaitWatcher(nullptr);
    std::filesystem::remove_all(directory_);
  }
  std::filesystem::path directory_;
  std::string lockName_;
};

TEST_F(LockWaitTest, AFreeLockIsTakenWithoutAskingTheWatcher) {
  int asked = 0;
  SetLockWaitWatcher([&asked](const LockWait&) {
    ++asked;
    return true;
  });
  LockedFile file;
  EXPECT_EQ(file.Open(lockName_, LockMode::Exclusive, true), 0);
  EXPECT_EQ(asked, 0);
}

TEST_F(LockWaitTest, TheWatcherIsAskedEverySecondAndMayGiveUp) {
  LockedFile holder;
  ASSERT_EQ(holder.Open(lockName_, LockMode::Exclusive, true), 0);
  std::vector<LockWait> asked;
  SetLockWaitWatcher([&asked](const LockWait& wait) {
    asked.push_back(wait);
    return wait.secondsWaited < 2;
  });
  LockedFile waiter;
  EXPECT_EQ(waiter.Open(lockName_, LockMode::Shared, false), error::kPermissionDenied);
  EXPECT_FALSE(waiter.IsOpen());
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked.front().lockName, lockName_);
  EXPECT_EQ(asked.back().secondsWaited, 2);
}

TEST_F(LockWaitTest, TheLockIsGrantedOnceItsHolderLetsGo) {
  auto holder = std::make_unique<LockedFile>();
  ASSERT_EQ(holder->Open(lockName_, LockMode::Exclusive, true), 0);
  ASSERT_EQ(holder->NoteHolder("test holder"), 0);
  std::string told;
  SetLockWaitWatcher([&](const LockWait& wait) {
    told = LockHolderText(wait.lockPath);
    holder.reset();  // the holder ends while the other waits
    return true;
  });
  ByteLocks waiter;
  ASSERT_EQ(waiter.Open(lockName_), 0);
  EXPECT_EQ(waiter.HoldShared(0), 0);
  EXPECT_EQ(told, "held by test holder, process " + std::to_string(::getpid()));
}

TEST_F(LockWaitTest, OnlyLockFilesNameTheirHolder) {
  std::ofstream(directory_ / "user.qlr") << "Some Caller         Marple\r\n";
  EXPECT_EQ(LockHolderText((directory_ / "user.qlr").string()),
            "the lock file does not say who holds it");
  std::ofstream(directory_ / "empty.lck") << "";
  EXPECT_EQ(LockHolderText((directory_ / "empty.lck").string()),
            "the lock file does not say who holds it");
}

}  // namespace
}  // namespace quill
