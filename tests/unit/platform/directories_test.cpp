#include "platform/directories.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"

namespace quill {
namespace {

std::string MakeScratch(const std::filesystem::path& parent) {
  std::string pattern = (parent / "quill-dirs-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(Directories, MoveNeverReplacesAndCrossesFileSystems) {
  const std::string here = MakeScratch(std::filesystem::temp_directory_path());
  // /dev/shm is another file system than the temporary directory on most machines, where the
  // move must copy; elsewhere the same test simply renames.
  const std::string there =
      std::filesystem::is_directory("/dev/shm") ? MakeScratch("/dev/shm") : MakeScratch(here);
  std::ofstream(here + "/a.qsp") << "packet";
  std::ofstream(there + "/taken.qsp") << "older";
  EXPECT_EQ(MoveFileNoReplace(here + "/a.qsp", there + "/taken.qsp"), error::kFileAlreadyExists);
  EXPECT_EQ(Contents(there + "/taken.qsp"), "older");
  EXPECT_EQ(MoveFileNoReplace(here + "/a.qsp", there + "/a.qsp"), 0);
  EXPECT_EQ(Contents(there + "/a.qsp"), "packet");
  EXPECT_FALSE(std::filesystem::exists(here + "/a.qsp"));
  EXPECT_EQ(MoveFileNoReplace(here + "/gone.qsp", there + "/gone.qsp"), error::kFileNotFound);

  std::vector<std::string> names;
  std::filesystem::create_directory(there + "/sub");
  ASSERT_EQ(ListFiles(there, names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"a.qsp", "taken.qsp"}));

  ASSERT_EQ(CreateNewFile(here + "/secret", "key\n", 0600), 0);
  struct stat info {};
  ASSERT_EQ(::stat((here + "/secret").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::filesystem::remove_all(here);
  std::filesystem::remove_all(there);
}

}  // namespace
}  // namespace quill
