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

// A group other than the running user's own that it may give its folders: root may give any;
// another user one of its supplementary groups. -1 when there is none.
gid_t OtherGroup() {
  if (::geteuid() == 0) return ::getegid() == 1 ? 2 : 1;
  gid_t groups[64];
  const int count = ::getgroups(64, groups);
  for (int i = 0; i < count; ++i) {
    if (groups[i] != ::getegid()) return groups[i];
  }
  return static_cast<gid_t>(-1);
}

TEST(Directories, KeyFileIsPrivateUnlessItsFolderGivesAnotherGroup) {
  const std::string here = MakeScratch(std::filesystem::temp_directory_path());
  struct Case {
    const char* folder;
    bool otherGroup;  ///< the folder is set-group-ID with a group other than the maker's
    unsigned mode;
  };
  const Case cases[] = {{"own", false, 0600}, {"service", true, 0640}};
  for (const Case& c : cases) {
    const std::string folder = here + "/" + c.folder;
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    if (c.otherGroup) {
      const gid_t group = OtherGroup();
      if (group == static_cast<gid_t>(-1)) continue;  // no second group to try it with
      ASSERT_EQ(::chown(folder.c_str(), static_cast<uid_t>(-1), group), 0);
      ASSERT_EQ(::chmod(folder.c_str(), 02755), 0);
    }
    ASSERT_EQ(CreateNewKeyFile(folder + "/server.key", "key\n"), 0) << c.folder;
    struct stat info {};
    ASSERT_EQ(::stat((folder + "/server.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, c.mode) << c.folder;
    EXPECT_EQ(Contents(folder + "/server.key"), "key\n");
    // An existing key is never replaced.
    EXPECT_EQ(CreateNewKeyFile(folder + "/server.key", "other\n"), error::kFileAlreadyExists);
  }
  std::filesystem::remove_all(here);
}

}  // namespace
}  // namespace quill
