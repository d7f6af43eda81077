// A replaced file stays the user's: its owner, group and mode are kept, also through a
// symbolic link; a file with a second hard link, or whose owner this process cannot
// give a new file, is written into instead, so every name keeps showing one file. A
// write that fails half-way leaves the old content either way.
//
// Giving a file to another user needs root, which the test run has; without it the
// cases that need it are skipped.
#include "platform/FileReplace.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 12345;
constexpr gid_t kOtherGroup = 12346;

std::string TextOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Owned {
  uid_t owner;
  gid_t group;
  mode_t mode;
  nlink_t links;
  ino_t inode;
};

Owned OwnedOf(const std::string& path) {
  struct stat facts {};
  EXPECT_EQ(::stat(path.c_str(), &facts), 0) << path;
  return {facts.st_uid, facts.st_gid, facts.st_mode & 07777, facts.st_nlink, facts.st_ino};
}

class FileReplaceOwnership : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    dir_ = fs::temp_directory_path() / ("veltrum-replace-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // A file of the other user with the given mode.
  std::string UsersFile(const char* name, mode_t mode) const {
    const std::string path = Path(name);
    std::ofstream(path) << "old content";
    EXPECT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
  }
  std::size_t EntriesLeft() const { return std::distance(fs::directory_iterator(dir_), fs::directory_iterator()); }
  fs::path dir_;
};

// Root saves onto a user's file, by its name and through a link: the new file is the
// user's still, with the user's mode (a set-group-ID bit included, which a change of
// owner would clear if it came after the mode).
TEST_F(FileReplaceOwnership, AReplacedFileKeepsItsOwnerGroupAndMode) {
  const std::string direct = UsersFile("direct.csv", 0640);
  const std::string linked = UsersFile("linked.ini", 02660);
  fs::create_symlink(linked, Path("link.ini"));
  for (const auto& [written, replaced] : {std::pair{direct, direct}, std::pair{Path("link.ini"), linked}}) {
    SCOPED_TRACE(written);
    const ino_t before = OwnedOf(replaced).inode;
    FileReplacement replacement(written, 4);
    ASSERT_TRUE(replacement.Write("new content, longer than the buffer"));
    ASSERT_FALSE(replacement.Commit()) << replacement.Failure().Text();
    EXPECT_EQ(TextOf(replaced), "new content, longer than the buffer");
    const Owned after = OwnedOf(replaced);
    EXPECT_EQ(after.owner, kOtherUser);
    EXPECT_EQ(after.group, kOtherGroup);
    EXPECT_EQ(after.mode, replaced == direct ? 0640u : 02660u);
    EXPECT_NE(after.inode, before) << "replaced whole, by a rename";
  }
  EXPECT_TRUE(fs::is_symlink(Path("link.ini")));
  EXPECT_EQ(EntriesLeft(), 3u) << "no temporary file left";
}

// A file with a second name: both names go on showing the one file, with the new
// content; a write that fails half-way (a file-size limit, root included) leaves the
// old content under both.
TEST_F(FileReplaceOwnership, AFileWithASecondHardLinkIsWrittenIntoAndStaysShared) {
  const std::string first = UsersFile("first.csv", 0604);
  const std::string second = Path("second.csv");
  fs::create_hard_link(first, second);
  const ino_t inode = OwnedOf(first).inode;

  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const ReplaceFailure failed = ReplaceFileContents(second, std::string(100000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_EQ(TextOf(first), "old content");
  EXPECT_EQ(TextOf(second), "old content");

  // Shorter and longer content both come out whole: the file is cut to the new length.
  for (const std::string content : {"new", "a new content longer than the old one"}) {
    ASSERT_FALSE(ReplaceFileContents(second, content));
    EXPECT_EQ(TextOf(first), content);
    EXPECT_EQ(TextOf(second), content);
  }
  const Owned after = OwnedOf(first);
  EXPECT_EQ(after.inode, inode);
  EXPECT_EQ(after.links, 2u);
  EXPECT_EQ(after.owner, kOtherUser);
  EXPECT_EQ(after.mode, 0604u);
  EXPECT_EQ(EntriesLeft(), 2u) << "no temporary file left";
}

// A user who may write another user's file (through its group) but cannot give a new
// file that owner: the file is written into, and stays the other user's. Run in a child
// process that has given up root for a third user in the file's group.
TEST_F(FileReplaceOwnership, AnOwnerThatCannotBeKeptIsWrittenInto) {
  const std::string shared = UsersFile("shared.csv", 0664);
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const gid_t groups[] = {kOtherGroup};
    const bool dropped = ::setgroups(1, groups) == 0 && ::setresgid(kOtherGroup + 1, kOtherGroup + 1, kOtherGroup + 1) == 0 &&
                         ::setresuid(kOtherUser + 2, kOtherUser + 2, kOtherUser + 2) == 0;
    if (!dropped) ::_exit(2);
    ::_exit(ReplaceFileContents(shared, "written by a group member") ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(TextOf(shared), "written by a group member");
  const Owned after = OwnedOf(shared);
  EXPECT_EQ(after.owner, kOtherUser);
  EXPECT_EQ(after.group, kOtherGroup);
  EXPECT_EQ(after.mode, 0664u);
  EXPECT_EQ(EntriesLeft(), 1u) << "no temporary file left";
}

}  // namespace
}  // namespace veltrum::platform
