// Files read as data and replaced whole: only regular files are read, only regular
// files (or new paths) are replaced, links are followed to a regular target only, and a
// file marked read-only is never replaced.
#include "platform/DataFile.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/Process.h"
#include "platform/replacement/FileReplace.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestMount.h"

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;
using veltrum::testing::ReadFile;
using veltrum::testing::WriteFile;

class DataFiles : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return folder_ / name; }
  testing::TempFolder folder_;
  const fs::path dir_ = folder_.Path();
};

TEST_F(DataFiles, OnlyRegularFilesWithinTheBoundAreRead) {
  WriteFile(Path("plain"), "bytes");
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_symlink(Path("fifo"), Path("link"));
  fs::create_directory(Path("folder"));
  std::string bytes;
  EXPECT_EQ(ReadDataFile(Path("plain"), bytes), DataFileFailure::None);
  EXPECT_EQ(bytes, "bytes");
  EXPECT_EQ(ReadDataFile(Path("plain"), bytes, 4), DataFileFailure::TooLarge);
  EXPECT_EQ(ReadDataFile(Path("missing"), bytes), DataFileFailure::Missing);
  for (const char* name : {"fifo", "link", "folder"})
    EXPECT_EQ(ReadDataFile(Path(name), bytes), DataFileFailure::NotRegular) << name;
  // /proc files report size 0 but have contents: they are read to their end.
  EXPECT_NE(ExecutablePath().find("platform_tests"), std::string::npos);
}

TEST_F(DataFiles, ReplacementWritesThroughLinksToRegularFilesOnly) {
  WriteFile(Path("target"), "old");
  ::chmod(Path("target").c_str(), 0640);
  fs::create_symlink(Path("target"), Path("link"));
  EXPECT_FALSE(ReplaceFileContents(Path("link"), "new"));
  EXPECT_TRUE(fs::is_symlink(Path("link")));
  EXPECT_EQ(ReadFile(Path("target")), "new");
  EXPECT_EQ(fs::status(Path("target")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_symlink(Path("fifo"), Path("to-fifo"));
  for (const char* name : {"fifo", "to-fifo"}) {
    const ReplaceFailure failure = ReplaceFileContents(Path(name), "x");
    EXPECT_TRUE(failure) << name;
    EXPECT_NE(failure.reason.find("FIFO"), std::string::npos) << failure.reason;
  }
  EXPECT_TRUE(fs::is_fifo(Path("fifo")));
  EXPECT_FALSE(ReplaceFileContents(Path("new"), "fresh"));
  EXPECT_EQ(ReadFile(Path("new")), "fresh");
  // Nothing but the files made here is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 5);
}

// A file marked read-only stays as it is, whoever runs the program (root's access
// checks ignore the mode, the rule does not), also reached through a link.
TEST_F(DataFiles, AReadOnlyFileIsNotReplaced) {
  WriteFile(Path("kept"), "old");
  ::chmod(Path("kept").c_str(), 0444);
  fs::create_symlink(Path("kept"), Path("link"));
  for (const char* name : {"kept", "link"}) {
    const ReplaceFailure failure = ReplaceFileContents(Path(name), "new");
    EXPECT_EQ(failure.Text(), "Cannot replace " + Path(name) + ": the file is read-only");
    FileReplacement streamed(Path(name), 16, StreamTargets::WrittenInto);
    EXPECT_FALSE(streamed.Write("new"));
    EXPECT_EQ(streamed.Commit().Text(), failure.Text());
  }
  EXPECT_TRUE(IsReadOnlyFile(Path("kept")));
  EXPECT_FALSE(IsReadOnlyFile(Path("missing")));
  EXPECT_EQ(ReadFile(Path("kept")), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) << "no temporary file left";
}

// A file on a file system mounted read-only is told as that, not as a file the user
// marked read-only: the user looks for the mount, not the file's mode.
TEST_F(DataFiles, AFileOnAReadOnlyFileSystemIsToldAsSuch) {
  const std::string mounted = Path("mounted");
  fs::create_directory(mounted);
  const veltrum::testing::TestMount tmpfs(mounted);
  if (!tmpfs.Error().empty()) GTEST_SKIP() << tmpfs.Error();
  WriteFile(mounted + "/kept", "old");
  ASSERT_EQ(::mount(nullptr, mounted.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
  const ReplaceFailure failure = ReplaceFileContents(mounted + "/kept", "new");
  EXPECT_EQ(failure.Text(), "Cannot replace " + mounted + "/kept: Read-only file system");
  EXPECT_EQ(ReadFile(mounted + "/kept"), "old");
}

}  // namespace
}  // namespace veltrum::platform
