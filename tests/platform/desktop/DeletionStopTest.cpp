// A delete its user stops: it stops before its next entry, has counted exactly what it
// removed, and tells where it stopped and how many selected items it did not try; what
// it had not removed stays as it was, with the folders holding it, and no private folder
// of its own is left behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/removal/DeletionProgress.h"
#include "platform/removal/FileDeletion.h"
#include "tests/platform/desktop/SeenPathSupport.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesEach = 200;
// The folder "big", its folders and their files.
constexpr std::uint64_t kEntries = 1 + kFolders + std::uint64_t(kFolders) * kFilesEach;

// Every entry below `folder`, the folder itself counted; private folders named apart.
std::uint64_t EntriesIn(const std::string& folder, std::vector<std::string>& privateFolders) {
  std::uint64_t count = fs::exists(folder) ? 1 : 0;
  if (count == 0) return 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    ++count;
    if (entry.path().filename().string().starts_with(".veltrum-deleting-")) privateFolders.push_back(entry.path());
  }
  return count;
}

TEST(DeletionStop, AStoppedDeleteCountsWhatWentAndLeavesTheRestAsItWas) {
  const testing::TempFolder temp;
  const std::string tree = temp / "tree";
  for (int folder = 0; folder < kFolders; ++folder) {
    const std::string path = tree + "/big/f" + std::to_string(folder);
    fs::create_directories(path);
    for (int file = 0; file < kFilesEach; ++file) testing::WriteFile(path + "/" + std::to_string(file), "x");
  }
  testing::WriteFile(tree + "/later/x.txt", "later");
  const std::vector<SeenPath> items{testing::SeenNow(tree, "big"), testing::SeenNow(tree, "later")};

  // Stopped before it began: nothing goes, and the first item is where it stopped.
  DeletionProgress early;
  early.Cancel();
  std::vector<DeletionFailure> failures = DeleteAsSeen(items, &early);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].cancelled);
  EXPECT_EQ(failures[0].path, tree + "/big");
  EXPECT_EQ(failures[0].untried, 1u);
  EXPECT_EQ(early.DoneCount(), 0u);
  std::vector<std::string> left;
  EXPECT_EQ(EntriesIn(tree + "/big", left), kEntries);

  // Stopped once part of the folder went.
  DeletionProgress progress;
  std::thread deleting([&] { failures = DeleteAsSeen(items, &progress); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (progress.DoneCount() < 500 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  progress.Cancel();
  deleting.join();
  const std::uint64_t done = progress.DoneCount();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].cancelled);
  EXPECT_EQ(failures[0].path, tree + "/big");
  EXPECT_EQ(failures[0].untried, 1u);
  EXPECT_GE(done, 500u);
  ASSERT_LT(done, kEntries) << "the delete ended before it was stopped";
  EXPECT_EQ(EntriesIn(tree + "/big", left) + done, kEntries);
  EXPECT_TRUE(left.empty()) << left.front();
  EXPECT_EQ(testing::ReadFile(tree + "/later/x.txt"), "later");
}

}  // namespace
}  // namespace veltrum::platform
