// The removal path below the window over a scanned fixture tree: a path reported as
// removed finds its record, which is marked with everything below it, and the totals
// computed again leave it out.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "mainwindow/removals/RecordPathIndex.h"
#include "mainwindow/removals/RemovedRecords.h"
#include "scan/FinishedScan.h"
#include "tests/mainwindow/scan/ScanFixture.h"
#include "tests/support/TempFolder.h"

namespace veltrum::mainwindow {
namespace {

std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// tree/a.txt (100 bytes) and tree/A.TXT (1 byte), whose names differ in case alone;
// tree/docs/ with five files of 10 bytes and sub/x (7 bytes); tree/other/y (2 bytes).
class RemovedRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFileOfSize(tree_ + "/a.txt", 100);
    for (int i = 0; i < 5; ++i) test::WriteFileOfSize(tree_ + "/docs/f" + std::to_string(i), 10);
    test::WriteFileOfSize(tree_ + "/docs/sub/x", 7);
    test::WriteFileOfSize(tree_ + "/A.TXT", 1);
    test::WriteFileOfSize(tree_ + "/other/y", 2);
    scan_ = std::make_unique<scan::TFinishedScan>(test::ScanFolder(tree_));
  }

  scan::PMFT_RECORD Find(const std::string& path) { return paths_.Find(*scan_, U16(path)); }
  // The path below the tree of the record found ("" for the tree itself), or none.
  std::optional<std::string> FoundBelowTree(const std::string& path) {
    const scan::PMFT_RECORD record = Find(path);
    if (record == nullptr) return std::nullopt;
    const std::u16string found = scan::GetFullPath(record);
    return std::string(found.begin() + static_cast<std::ptrdiff_t>(tree_.size()), found.end());
  }

  veltrum::testing::TempFolder folder_;
  std::string tree_ = folder_ / "tree";
  std::unique_ptr<scan::TFinishedScan> scan_;
  TRecordPathIndex paths_;
};

TEST_F(RemovedRecords, APathFindsItsRecordExactlyFirstThenWithoutRegardToCase) {
  const struct {
    std::string path;
    std::optional<std::string> found;
  } cases[] = {
      {tree_, ""},
      {tree_ + "/a.txt", "/a.txt"},
      {tree_ + "/A.TXT", "/A.TXT"},  // the exact name, though a.txt folds to it too
      {tree_ + "/docs/sub/x", "/docs/sub/x"},
      {tree_ + "/DOCS/Sub/X", "/docs/sub/x"},
      {tree_ + "/docs/", "/docs"},
      {tree_ + "/missing", std::nullopt},
      {tree_ + "/a.txt/below", std::nullopt},
      {tree_ + "2/a.txt", std::nullopt},  // a sibling folder whose name begins with the tree's
      {folder_.Path(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FoundBelowTree(c.path), c.found) << c.path;
}

// A folder removed takes what lies below it and the row grouping its files; the totals
// computed again leave all of it out, and a later removal below it marks nothing more.
TEST_F(RemovedRecords, AFolderRemovedTakesAllBelowItOutOfTheTotals) {
  const scan::PMFT_RECORD root = scan_->Root();
  ASSERT_EQ(scan::FieldValue(root->SubFoldersTotSize), 160u);
  scan::TMFT_RECORD docsGroup{};
  scan::TMFT_RECORD otherGroup{};
  const TGroupingRecords grouping{{Find(tree_ + "/docs"), &docsGroup}, {Find(tree_ + "/other"), &otherGroup}};

  ASSERT_TRUE(MarkRemoved(*Find(tree_ + "/docs"), grouping));
  for (const char* gone : {"/docs", "/docs/f0", "/docs/f4", "/docs/sub", "/docs/sub/x"})
    EXPECT_TRUE(Find(tree_ + gone)->Deleted) << gone;
  EXPECT_TRUE(docsGroup.Deleted);
  for (const char* kept : {"", "/a.txt", "/A.TXT", "/other", "/other/y"}) EXPECT_FALSE(Find(tree_ + kept)->Deleted) << kept;
  EXPECT_FALSE(otherGroup.Deleted);

  EXPECT_FALSE(MarkRemoved(*Find(tree_ + "/docs/sub/x"), grouping)) << "marked with its folder already";
  scan_->RecalculateTotals();
  EXPECT_EQ(scan::FieldValue(root->SubFoldersTotSize), 103u);

  ASSERT_TRUE(MarkRemoved(*Find(tree_ + "/a.txt"), grouping));
  scan_->RecalculateTotals();
  EXPECT_EQ(scan::FieldValue(root->SubFoldersTotSize), 3u);
}

}  // namespace
}  // namespace veltrum::mainwindow
