#include "platform/removal/FileDeletion.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <sys/syscall.h>

#include <optional>
#include <vector>

#include "platform/Mounts.h"
#include "platform/removal/DeletionProgress.h"
#include "platform/UniqueFd.h"
#include "platform/removal/Trash.h"

#include "tests/platform/desktop/DesktopTestSupport.h"
#include "tests/platform/desktop/SeenPathSupport.h"
#include "tests/support/KilledAtStep.h"
#include "tests/support/SecondUser.h"
#include "tests/support/TestMount.h"

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteFile;

TEST(FileDeletion, DeletesATreeButNeverWhatItsLinksPointTo) {
  TempFolder temp;
  WriteFile(temp / "outside/keep/precious.txt", "precious");
  WriteFile(temp / "outside/file.txt", "also precious");
  WriteFile(temp / "tree/a/b/c.txt", "c");
  WriteFile(temp / "tree/top.txt", "t");
  fs::create_directory_symlink(temp / "outside", temp / "tree/a/to-outside");
  fs::create_directory_symlink(temp / "outside/keep", temp / "tree/a/b/to-keep");
  fs::create_symlink(temp / "outside/file.txt", temp / "tree/file-link");
  fs::create_symlink(temp / "missing", temp / "tree/dangling");

  EXPECT_TRUE(DeletePermanently(temp / "tree").empty());
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "tree")));
  EXPECT_EQ(testing::ReadFile(temp / "outside/keep/precious.txt"), "precious");
  EXPECT_EQ(testing::ReadFile(temp / "outside/file.txt"), "also precious");
}

TEST(FileDeletion, ALinkNamedItselfIsRemovedNotItsTarget) {
  TempFolder temp;
  WriteFile(temp / "target/x.txt", "x");
  fs::create_directory_symlink(temp / "target", temp / "link");
  EXPECT_TRUE(DeletePermanently(temp / "link/").empty());  // a trailing "/" still names the link
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "link")));
  EXPECT_TRUE(fs::exists(temp / "target/x.txt"));
}

// Deeper than one path may name (PATH_MAX) and than the descriptors a process may hold.
TEST(FileDeletion, HandlesTreesDeeperThanAnyPath) {
  TempFolder temp;
  fs::create_directory(temp / "deep");
  UniqueFd folder(::open((temp / "deep").c_str(), O_RDONLY | O_DIRECTORY));
  for (int level = 0; level < 1500; ++level) {
    ASSERT_EQ(::mkdirat(folder.Get(), "level", 0700), 0);
    if (level % 100 == 0) ::close(::openat(folder.Get(), "file", O_CREAT | O_WRONLY, 0600));
    folder = UniqueFd(::openat(folder.Get(), "level", O_RDONLY | O_DIRECTORY));
    ASSERT_TRUE(folder.Valid());
  }
  folder.Reset();
  EXPECT_TRUE(DeletePermanently(temp / "deep").empty());
  EXPECT_FALSE(fs::exists(temp / "deep"));
}

// Many selected items no longer where the scan saw them, in one large folder: what became
// of them is judged from one reading of the folder in the run, not one each, for the
// delete and the Trash alike, and every item is counted settled.
TEST(FileDeletion, ItemsGoneFromALargeFolderHaveItReadOnce) {
  constexpr int kEntries = 10000;
  constexpr int kGone = 200;
  const TempFolder temp(TempFolder::Backing::Memory);
  std::vector<SeenPath> items;
  for (int n = 0; n < kEntries; ++n) WriteFile(temp / ("big/file" + std::to_string(n)), "x");
  for (int n = 0; n < kGone; ++n) items.push_back(testing::SeenNow(temp.Path(), "big/file" + std::to_string(n)));
  fs::create_directory(temp / "elsewhere");
  for (int n = 0; n < kGone; ++n) fs::rename(temp / ("big/file" + std::to_string(n)), temp / ("elsewhere/" + std::to_string(n)));
  const auto readsFolder = [](const testing::SystemCall& call) { return call.number == SYS_getdents64; };
  for (const bool toTrash : {false, true}) {
    SCOPED_TRACE(toTrash ? "to the Trash" : "for good");
    const auto act = [&](DeletionProgress& progress, std::vector<DeletionFailure>& failures) {
      if (toTrash) {
        MoveToTrashAsSeen(items, temp / "data", progress, failures);
      } else {
        DeleteAsSeen(items, &progress, failures);
      }
    };
    const std::optional<long> reads = testing::CountSystemCalls(
        [&] {
          DeletionProgress progress;
          std::vector<DeletionFailure> failures;
          act(progress, failures);
        },
        readsFolder);
    ASSERT_TRUE(reads) << "the delete could not be traced";
    EXPECT_LT(*reads, kGone) << "listing calls";
    DeletionProgress progress;
    std::vector<DeletionFailure> failures;
    act(progress, failures);
    EXPECT_EQ(progress.SettledCount(), std::uint64_t(kGone));
    EXPECT_EQ(failures.size(), std::size_t(kGone));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(temp / "big"), fs::directory_iterator()), kEntries - kGone);
}

// A few entries the scan did not see keep their folder: each of them is named, not only
// the first.
TEST(FileDeletion, WhatAFolderKeptThatTheScanDidNotSeeIsAllNamed) {
  TempFolder temp;
  WriteFile(temp / "d/seen.txt", "seen");
  const SeenPath seen = testing::SeenNow(temp.Path(), "d");
  for (const char* name : {"a", "b", "c", "e"}) WriteFile(temp / ("d/" + std::string(name)), "made since");
  const std::vector<DeletionFailure> failures = DeleteAsSeen(seen);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].unseenLeft, 4u);
  std::vector<std::string> named = failures[0].unseenNamed;
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, (std::vector<std::string>{"a", "b", "c", "e"}));
  EXPECT_FALSE(fs::exists(temp / "d/seen.txt"));
}

TEST(FileDeletion, ReportsWhatCouldNotBeDeleted) {
  TempFolder temp;
  const auto missing = DeletePermanently(temp / "missing");
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].path, temp / "missing");
  EXPECT_FALSE(missing[0].reason.Empty());
  EXPECT_EQ(DeletePermanently("/").size(), 1u);
  EXPECT_EQ(DeletePermanently(temp / "x/..").size(), 1u);
  EXPECT_TRUE(fs::exists(temp.Path()));
}

TEST(FileDeletion, KnowsMountPoints) {
  TempFolder temp;
  WriteFile(temp / "sub/f", "f");
  EXPECT_TRUE(IsMountPoint("/"));
  EXPECT_TRUE(IsMountPoint("/proc"));
  EXPECT_TRUE(IsMountPoint("/proc/"));
  EXPECT_FALSE(IsMountPoint(temp / "sub"));
  EXPECT_FALSE(IsMountPoint(temp / "sub/f"));
  EXPECT_TRUE(IsMountPoint(temp / "missing"));  // what cannot be examined is refused
}

// On a full file system no private folder can be made; deleting is what frees it, so
// the item is removed by its name once checked again.
TEST(FileDeletion, AFullFileSystemStillLetsFilesGo) {
  TempFolder temp;
  fs::create_directory(temp / "full");
  const testing::TestMount mount(temp / "full", testing::TestMount::Tmpfs{"size=1m,nr_inodes=16"});
  if (!mount.Error().empty()) GTEST_SKIP() << mount.Error();
  WriteFile(temp / "full/a.txt", "a");
  for (int i = 0; i < 64; ++i) {
    UniqueFd filler(::open((temp / ("full/filler" + std::to_string(i))).c_str(), O_CREAT | O_WRONLY, 0600));
    if (!filler) break;
  }
  ASSERT_NE(::mkdir((temp / "full/one-more").c_str(), 0700), 0);
  ASSERT_EQ(errno, ENOSPC);
  EXPECT_TRUE(DeleteAsSeen(testing::SeenNow(temp / "full", "a.txt")).empty());
  EXPECT_FALSE(fs::exists(temp / "full/a.txt"));
}

// A folder holding a mount point: renaming the folder would carry the mounted file
// system along, and deleting it would reach into it.
TEST(FileDeletion, AMountPointBelowTheSelectionIsNeitherMovedNorDeleted) {
  for (const bool toTrash : {false, true}) {
    TempFolder temp;
    WriteFile(temp / "tree/sub/mnt/.keep", "");
    WriteFile(temp / "tree/top.txt", "t");
    const testing::TestMount mount(temp / "tree/sub/mnt");
    if (!mount.Error().empty()) GTEST_SKIP() << mount.Error();
    WriteFile(temp / "tree/sub/mnt/mounted.txt", "on the mounted file system");
    const SeenPath seen = testing::SeenNow(temp.Path(), "tree");

    std::string told;
    if (toTrash) {
      const TrashResult result = MoveToTrashAsSeen(seen, temp / "data");
      EXPECT_FALSE(result.moved);
      EXPECT_TRUE(fs::exists(temp / "tree/top.txt"));  // left whole, in place
      told = result.reason.English();
    } else {
      const std::vector<DeletionFailure> failures = DeleteAsSeen(seen);
      for (const DeletionFailure& failure : failures) told += failure.path + ": " + failure.reason.English() + "\n";
    }
    EXPECT_NE(told.find(temp / "tree/sub/mnt"), std::string::npos) << toTrash << ": " << told;
    EXPECT_EQ(testing::ReadFile(temp / "tree/sub/mnt/mounted.txt"), "on the mounted file system") << toTrash;
    bool stillMounted = false;
    for (const MountEntry& entry : ReadMountInfo()) stillMounted |= entry.mountPoint == temp / "tree/sub/mnt";
    EXPECT_TRUE(stillMounted) << toTrash;
  }
}

}  // namespace
}  // namespace veltrum::platform
