// The shared temporary folder: what its removal takes, and what it leaves alone.
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/FileContents.h"
#include "tests/support/SecondUser.h"
#include "tests/support/TestMount.h"

namespace veltrum::testing {
namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& path) {
  struct stat facts {};
  return ::lstat(path.c_str(), &facts) == 0;
}

TEST(TempFolder, EachIsFreshPrivateAndWhereItWasAskedFor) {
  const TempFolder disk;
  const TempFolder memory(TempFolder::Backing::Memory);
  const TempFolder other;
  EXPECT_NE(disk.Path(), other.Path());
  EXPECT_EQ(disk.Path().rfind(fs::temp_directory_path().string() + "/", 0), 0u) << disk.Path();
  if (::access("/dev/shm", W_OK) == 0) {
    EXPECT_EQ(memory.Path().rfind("/dev/shm/", 0), 0u) << memory.Path();
  }
  struct stat facts {};
  ASSERT_EQ(::stat(disk.Path().c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 07777, 0700u);
  EXPECT_TRUE(fs::is_empty(disk.Path()));
  EXPECT_EQ(disk / "a/b", disk.Path() + "/a/b");
  disk.OpenToOthers();
  ASSERT_EQ(::stat(disk.Path().c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 07777, 0755u);
}

// Links to a folder and to a file outside are removed as links: what they point at stays.
TEST(TempFolder, RemovalFollowsNoLink) {
  const TempFolder outside;
  WriteFile(outside / "keep/precious.txt", "precious");
  WriteFile(outside / "also.txt", "also");
  std::string path;
  {
    const TempFolder folder;
    path = folder.Path();
    WriteFile(folder / "sub/file", "x");
    fs::create_directory_symlink(outside / "keep", folder / "to-folder");
    fs::create_directory_symlink(outside / "keep", folder / "sub/to-folder");
    fs::create_symlink(outside / "also.txt", folder / "sub/to-file");
    ASSERT_EQ(::chmod((outside / "keep").c_str(), 0500), 0);  // what a chmod through the link would change
  }
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(ReadFile(outside / "keep/precious.txt"), "precious");
  EXPECT_EQ(ReadFile(outside / "also.txt"), "also");
  struct stat facts {};
  ASSERT_EQ(::stat((outside / "keep").c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 07777, 0500u);
  ::chmod((outside / "keep").c_str(), 0700);
}

// Folders the test closed (no rights at all, or no right to write) are opened again
// and removed; the check runs as a user whose reads the rights do stop.
TEST(TempFolder, RemovesFoldersTheTestClosed) {
  const auto closeAndRemove = [] {
    std::string path;
    {
      const TempFolder folder;
      path = folder.Path();
      WriteFile(folder / "closed/deeper/f", "f");
      WriteFile(folder / "read-only/f", "f");
      WriteFile(folder / "closed-root-file", "f");
      ::chmod((folder / "closed/deeper").c_str(), 0);
      ::chmod((folder / "closed").c_str(), 0);
      ::chmod((folder / "read-only").c_str(), 0500);
      ::chmod(folder.Path().c_str(), 0500);
    }
    return !Exists(path);
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(closeAndRemove());
    return;
  }
  if (!CanActAsSecondUser()) GTEST_SKIP() << "root reads every folder; needs the user nobody to check";
  const UserIds nobody = SecondUserIds();
  const pid_t child = ::fork();
  if (child == 0) ::_exit(!BecomeUser(nobody) ? 2 : closeAndRemove() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a closed folder was left; 2: could not become nobody";
}

TEST(TempFolder, RemovesWhatASecondUserMadeInIt) {
  if (!CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  std::string path;
  {
    const TempFolder folder;
    path = folder.Path();
    folder.OpenToOthers();
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    ASSERT_EQ(RunAsSecondUser("mkdir -m 700 \"" + folder / "theirs" + "\" && echo x > \"" + folder / "theirs/f" +
                              "\" && chmod 0 \"" + folder / "theirs" + "\""),
              0);
  }
  EXPECT_FALSE(Exists(path));
}

// A chain deeper than a path may name, with fewer files open than it has levels.
TEST(TempFolder, RemovesAChainDeeperThanAnyPath) {
  constexpr int kDepth = 5000;
  rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  std::string path;
  {
    const TempFolder folder(TempFolder::Backing::Memory);
    path = folder.Path();
    int fd = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < kDepth && fd >= 0; ++i) {
      ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
      const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(fd);
      fd = next;
    }
    ASSERT_GE(fd, 0);
    ::close(::openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ::close(fd);
    rlimit few = before;
    few.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
  }
  ::setrlimit(RLIMIT_NOFILE, &before);
  EXPECT_FALSE(Exists(path));
}

// Another file system mounted below is not cleared: the walk stays on the folder's own.
TEST(TempFolder, LeavesAFileSystemMountedBelowAlone) {
  std::optional<TempFolder> folder;
  folder.emplace();
  const std::string path = folder->Path();
  ASSERT_EQ(::mkdir((path + "/mnt").c_str(), 0755), 0);
  WriteFile(path + "/plain", "p");
  {
    const TestMount mount(path + "/mnt", TestMount::Tmpfs{"size=1m"});
    if (!mount.Error().empty()) GTEST_SKIP() << mount.Error();
    WriteFile(path + "/mnt/inside", "on the mounted file system");
    folder.reset();
    EXPECT_EQ(ReadFile(path + "/mnt/inside"), "on the mounted file system");
    EXPECT_FALSE(Exists(path + "/plain"));
  }
  EXPECT_EQ(::rmdir((path + "/mnt").c_str()), 0);
  EXPECT_EQ(::rmdir(path.c_str()), 0);
}

TEST(TestMount, BindsAFolderThere) {
  const TempFolder folder;
  WriteFile(folder / "source/seen", "seen");
  fs::create_directory(folder / "target");
  {
    const TestMount mount(folder / "target", TestMount::Bind{folder / "source"});
    if (!mount.Error().empty()) GTEST_SKIP() << mount.Error();
    EXPECT_EQ(ReadFile(folder / "target/seen"), "seen");
  }
  EXPECT_FALSE(Exists(folder / "target/seen"));
}

}  // namespace
}  // namespace veltrum::testing
