#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DirectoryReader.h"
#include "platform/ProcessLimits.h"
#include "platform/pure/FileNames.h"
#include "platform/removal/SeenFolder.h"
#include "platform/removal/SeenPath.h"
#include "scan/FinishedScan.h"
#include "scan/NtfsFiles.h"
#include "scan/detail/DirectoryScan.h"
#include "scan/detail/FolderWalker.h"
#include "tests/scan/dirscan/TestTree.h"
#include "tests/scan/support/EngineInternals.h"
#include "tests/support/MessageTexts.h"
#include "tests/support/SecondUser.h"
#include "tests/support/TestMount.h"

namespace veltrum::scan {
namespace {

// Packed record fields are read by value: the test macros would bind references.
template <typename T>
T Value(T value) {
  return value;
}

using testing::TempFolder;
using veltrum::testing::TestMount;

std::unique_ptr<TNTFS_FILES> Scan(const std::string& path, unsigned workers, bool shift = false,
                                  TNFTS_OnProgress progress = {}) {
  auto engine = std::make_unique<TNTFS_FILES>();
  Internals(*engine).Slow();  // read in slow mode
  engine->FShiftHeld = shift;
  engine->FSource = platform::DecodeFileName(path);
  engine->OnProgress = std::move(progress);
  detail::ScanFolderTree(*engine, workers);
  return engine;
}

// What identifies a record's content, for comparing two scans record by record.
std::string Describe(const TMFT_RECORD& r) {
  return std::to_string(r.RecNo) + " " + std::to_string(r.ParentRec) + " " + GetFullPathBytes(&r) + " " +
         std::to_string(r.FileSize) + " " + std::to_string(r.AllocSize) + " " + std::to_string(r.DOSAttrib) +
         " " + std::to_string(r.FileRecFlags) + " " + std::to_string(r.DoNotCountFlag);
}

class DirectoryScanner : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tree_ = new TempFolder();
    testing::BuildMixedTree(tree_->Path());
  }
  static void TearDownTestSuite() {
    delete tree_;
    tree_ = nullptr;
  }
  static TempFolder* tree_;
};
TempFolder* DirectoryScanner::tree_ = nullptr;

TEST_F(DirectoryScanner, RecordsEqualWhatFindSees) {
  const auto expected = testing::FindListing(tree_->Path());
  auto engine = Scan(tree_->Path(), 3);
  ASSERT_EQ(engine->FFileList.size(), expected.size() + 1);
  const TMFT_RECORD& root = *engine->FFileList[0];
  EXPECT_EQ(Value(root.RecNo), 5u);
  EXPECT_EQ(GetFullPathBytes(&root), tree_->Path());
  EXPECT_EQ(engine->SearchDirRec(5), 0);
  for (std::size_t i = 1; i < engine->FFileList.size(); ++i) {
    const TMFT_RECORD& r = *engine->FFileList[i];
    const std::string path = GetFullPathBytes(&r);
    auto found = expected.find(path);
    ASSERT_NE(found, expected.end()) << path;
    const testing::FindEntry& e = found->second;
    EXPECT_EQ(Value(r.FileSize), e.size) << path;
    EXPECT_EQ(Value(r.AllocSize), e.blocks * 512) << path;
    EXPECT_EQ(IsFolder(r), e.type == 'd') << path;
    EXPECT_EQ((r.DOSAttrib & 0x10) != 0, e.type == 'd') << path;
    EXPECT_EQ((r.DOSAttrib & 0x400) != 0, e.type == 'l') << path;
    // The decoded name leads back to the same entry on disk.
    struct stat info;
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  }
}

// The scan reserves its file list by the file system's count of entries in use: that
// count must cover every entry a walk of one of its folders meets (hard links aside,
// and the tree has few), or the list would still copy itself as it grows.
TEST_F(DirectoryScanner, TheFileSystemsEntriesInUseCoverTheScannedTree) {
  int error = 0;
  const platform::UniqueFd folder = platform::OpenFolder(tree_->Path(), error);
  ASSERT_TRUE(folder) << error;
  const std::uint64_t inUse = platform::EntriesInUseOnFileSystem(folder.Get());
  if (inUse == 0) GTEST_SKIP() << "the file system does not count its entries";
  auto engine = Scan(tree_->Path(), 3);
  EXPECT_GE(inUse, engine->FFileList.size());
}

TEST_F(DirectoryScanner, NumbersEntriesFolderByFolderWhateverTheThreads) {
  auto sequential = Scan(tree_->Path(), 0);
  const auto& list = sequential->FFileList;
  ASSERT_GT(list.size(), 300u);
  EXPECT_EQ(Value(list[1]->RecNo), 24u);
  for (std::size_t i = 1; i < list.size(); ++i) {
    EXPECT_EQ(Value(list[i]->RecNo), 23 + i);
    // A record comes after its parent; siblings are numbered one after the other.
    EXPECT_LT(Value(list[i]->ParentMFTRec->RecNo), Value(list[i]->RecNo));
    if (i > 1 && list[i]->ParentMFTRec != list[i - 1]->ParentMFTRec) {
      for (std::size_t k = i + 1; k < list.size(); ++k) {
        ASSERT_NE(Value(list[k]->ParentMFTRec), Value(list[i - 1]->ParentMFTRec)) << "siblings split at " << i;
      }
    }
  }
  for (unsigned workers : {1u, 4u, 8u}) {
    auto parallel = Scan(tree_->Path(), workers);
    ASSERT_EQ(parallel->FFileList.size(), list.size());
    ASSERT_EQ(parallel->FDirList.size(), sequential->FDirList.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      ASSERT_EQ(Describe(*parallel->FFileList[i]), Describe(*list[i])) << workers << " workers";
      // Every record and folder is found by its number.
      ASSERT_EQ(parallel->FindFileListIndex(parallel->FFileList[i]->RecNo), std::int32_t(i)) << i;
    }
    for (std::size_t j = 0; j < parallel->FDirList.size(); ++j)
      ASSERT_EQ(parallel->SearchDirRec(parallel->FDirList[j]->RecNo), std::int32_t(j)) << j;
  }
}

// Under a limit of open files the walk's listing threads wait for each other's
// descriptors and lose nothing; where too few are left to open a folder at all, the
// folders left unread are counted in a warning that names the limit.
TEST_F(DirectoryScanner, ALimitOfOpenFilesSlowsTheWalkOrIsNamed) {
  const auto whole = Scan(tree_->Path(), 0);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // Room: descriptor numbers left free below the limit. The root takes one, a folder two
  // levels down two.
  for (const auto& [room, lossless] : {std::pair{1, false}, std::pair{2, false}, std::pair{3, true},
                                       std::pair{4, true}}) {
    SCOPED_TRACE(room);
    rlimit limited = saved;
    limited.rlim_cur = 0;
    for (int free = 0; free < room; ++limited.rlim_cur) {
      if (::fcntl(int(limited.rlim_cur), F_GETFD) == -1) ++free;
    }
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limited), 0);
    const std::size_t counted = platform::FreeDescriptors();
    const auto engine = Scan(tree_->Path(), 8);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(counted, std::size_t(room));
    const std::vector<std::string> warnings = EnglishTexts(engine->Warnings);
    if (lossless) {
      EXPECT_EQ(warnings, std::vector<std::string>{});
      ASSERT_EQ(engine->FFileList.size(), whole->FFileList.size());
      for (std::size_t i = 0; i < whole->FFileList.size(); ++i)
        ASSERT_EQ(Describe(*engine->FFileList[i]), Describe(*whole->FFileList[i]));
    } else {
      ASSERT_FALSE(engine->UnreadFolders.empty());
      EXPECT_NE(std::find_if(warnings.begin(), warnings.end(),
                             [](const std::string& w) { return w.starts_with("Too many open files: "); }),
                warnings.end());
    }
  }
}

// Workers wait while too much is listed ahead and the consumer lists what it needs
// itself: with room for only two unconsumed entries the walk still reaches every
// entry, in depth-first order, and ends.
TEST_F(DirectoryScanner, ATinyListingBufferStillWalksEverything) {
  const auto expected = testing::FindListing(tree_->Path());
  for (unsigned workers : {1u, 4u}) {
    int error = 0;
    platform::UniqueFd root = platform::OpenFolder(tree_->Path(), error);
    platform::FileStatus status;
    ASSERT_EQ(platform::StatOpen(root.Get(), status), 0);
    detail::FolderWalker::Options options;
    options.workers = workers;
    options.maxBufferedEntries = 2;
    detail::FolderWalker walker(std::move(root), status.device, options);
    std::vector<detail::FolderJob*> stack{walker.Root()};
    std::size_t entries = 0;
    while (!stack.empty()) {
      detail::FolderJob* job = stack.back();
      stack.pop_back();
      detail::FolderListing& listing = walker.Await(job);
      entries += listing.entries.size();
      for (auto it = listing.entries.rbegin(); it != listing.entries.rend(); ++it) {
        if (it->child) stack.push_back(it->child);
        FreeMFTRecordData(it->record);
        DisposeMFTRecord(it->record);
        it->record = nullptr;
      }
      walker.Release(job);
    }
    EXPECT_EQ(entries, expected.size()) << workers << " workers";
  }
}

const TMFT_RECORD* ByPath(const TNTFS_FILES& engine, const std::string& path) {
  for (const TMFT_RECORD* r : engine.FFileList) {
    if (GetFullPathBytes(r) == path) return r;
  }
  return nullptr;
}

TEST_F(DirectoryScanner, MapsAttributesAndHardLinks) {
  auto engine = Scan(tree_->Path(), 2);
  const std::string& root = tree_->Path();
  const TMFT_RECORD* hidden = ByPath(*engine, root + "/.hidden");
  const TMFT_RECORD* readOnly = ByPath(*engine, root + "/read-only");
  const TMFT_RECORD* folderLink = ByPath(*engine, root + "/to-folder");
  const TMFT_RECORD* first = ByPath(*engine, root + "/a/linked");
  const TMFT_RECORD* second = ByPath(*engine, root + "/z/linked-too");
  const TMFT_RECORD* sparse = ByPath(*engine, root + "/sparse");
  ASSERT_TRUE(hidden && readOnly && folderLink && first && second && sparse);
  EXPECT_EQ(Value(hidden->DOSAttrib), 0x02u);
  EXPECT_EQ(Value(readOnly->DOSAttrib), 0x01u);
  EXPECT_EQ(Value(folderLink->DOSAttrib), 0x400u);
  EXPECT_FALSE(IsFolder(*folderLink));  // a link is not followed into its folder
  EXPECT_EQ(Value(first->FileSize), 8192u);
  EXPECT_EQ(Value(second->FileSize), 8192u);
  // Only the name met first in the scan's order counts the file's allocated size.
  const TMFT_RECORD* earlier = first->RecNo < second->RecNo ? first : second;
  const TMFT_RECORD* later = earlier == first ? second : first;
  EXPECT_FALSE(Value(earlier->DoNotCountFlag));
  EXPECT_TRUE(Value(later->DoNotCountFlag));
  EXPECT_LT(Value(sparse->AllocSize), Value(sparse->FileSize));
  EXPECT_GT(Value(first->ModifiedDate), 40000.0);  // a day count of this century, UTC
  // The scanned root has its three dates as a folder below it has them.
  const TMFT_RECORD* rootRecord = engine->FFileList[0];
  const TMFT_RECORD* folder = ByPath(*engine, root + "/a");
  ASSERT_TRUE(rootRecord && folder);
  EXPECT_GT(Value(rootRecord->ModifiedDate), 40000.0);
  EXPECT_GT(Value(rootRecord->LastAccessDate), 40000.0);
  EXPECT_EQ(Value(rootRecord->CreatedDate) > 40000.0, Value(folder->CreatedDate) > 40000.0);
}

// A command that acts on an entry later walks to it again and compares what it meets
// with what the scan saw: every step carries its kind and the file it was, read from
// the disk, and the walk finds each entry as it is while the disk is unchanged.
TEST_F(DirectoryScanner, KnowsWhichFileEveryStepToAnEntryIs) {
  auto engine = Scan(tree_->Path(), 2);
  const TFinishedScan scan(*engine);
  const std::string& root = tree_->Path();
  for (const char* relative : {"a/b/c.txt", "a/b", "to-folder", "bad\xff\xfe name\x80.txt", "folder\xc3\x28/inner"}) {
    const platform::SeenPath seen = scan.SeenPathTo(ByPath(*engine, root + "/" + relative));
    ASSERT_GE(seen.size(), 2u) << relative;
    EXPECT_EQ(platform::TextOf(seen), root + "/" + relative);
    std::string path;
    for (const platform::SeenItem& step : seen) {
      path = path.empty() ? step.name : path + "/" + step.name;
      struct stat info {};
      ASSERT_EQ(::lstat(path.c_str(), &info), 0) << path;
      ASSERT_TRUE(step.id.has_value()) << path;
      EXPECT_EQ(*step.id, (platform::FileId{info.st_dev, info.st_ino})) << path;
      EXPECT_EQ(step.kind == platform::SeenKind::Folder, S_ISDIR(info.st_mode)) << path;
      EXPECT_EQ(step.kind == platform::SeenKind::Link, S_ISLNK(info.st_mode)) << path;
    }
    const platform::FoundItem found = platform::FindAsSeen(seen);
    EXPECT_TRUE(found.parent.Valid()) << relative << ": " << found.reason.English();
  }
  EXPECT_TRUE(scan.SeenPathTo(nullptr).empty());
}

// Everything a scan saw below a folder, by the path below it, as a delete of the folder
// is given it, folder by folder.
void CollectSeenInside(const platform::SeenItem& folder, const std::string& path,
                       std::map<std::string, platform::SeenItem>& below) {
  if (!folder.inside) return;
  for (platform::SeenItem& entry : folder.inside->Entries()) {
    const std::string entryPath = path + "/" + entry.name;
    CollectSeenInside(entry, entryPath, below);
    below.emplace(entryPath, std::move(entry));
  }
}

// A delete of a folder removes only what the scan saw in it: the scan gives every entry
// below the folder, at every level, as `find` lists it, each with the file it was;
// what the folder monitors marked removed is no longer among them.
TEST_F(DirectoryScanner, ASelectedFolderCarriesEverythingTheScanSawBelowIt) {
  auto engine = Scan(tree_->Path(), 2);
  const TFinishedScan scan(*engine);
  const std::string folder = tree_->Path() + "/a";
  std::map<std::string, platform::SeenItem> below;
  CollectSeenInside(scan.SeenPathTo(ByPath(*engine, folder)).back(), folder, below);
  const auto expected = testing::FindListing(folder);
  ASSERT_EQ(below.size(), expected.size());
  for (const auto& [path, entry] : expected) {
    ASSERT_TRUE(below.contains(path)) << path;
    const platform::SeenItem& seen = below.at(path);
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0) << path;
    ASSERT_TRUE(seen.id.has_value()) << path;
    EXPECT_EQ(*seen.id, (platform::FileId{info.st_dev, info.st_ino})) << path;
    EXPECT_EQ(seen.kind, entry.type == 'd'   ? platform::SeenKind::Folder
                         : entry.type == 'l' ? platform::SeenKind::Link
                                             : platform::SeenKind::File)
        << path;
    if (entry.type != 'd') {
      EXPECT_EQ(seen.size, entry.size) << path;
    }
  }

  for (TMFT_RECORD* record : engine->FFileList) record->Deleted = GetFullPathBytes(record) == folder + "/b/c.txt";
  below.clear();
  CollectSeenInside(scan.SeenPathTo(ByPath(*engine, folder)).back(), folder, below);
  EXPECT_EQ(below.size(), expected.size() - 1);
  EXPECT_FALSE(below.contains(folder + "/b/c.txt"));
}

TEST_F(DirectoryScanner, TotalsCountEveryNameAndAllocatedSpaceOnce) {
  const auto expected = testing::FindListing(tree_->Path());
  std::uint64_t size = 0, allocated = 0;
  std::int32_t files = 0, folders = 0;
  for (const auto& [path, entry] : expected) {
    if (entry.type == 'd') {
      ++folders;
      continue;
    }
    ++files;
    size += entry.size;
    // Less than one allocation unit (4096 bytes unless stated) is inline: 0.
    allocated += entry.blocks * 512 < 4096 ? 0 : entry.blocks * 512;
  }
  // The hard-linked file's blocks are in the oracle twice, in the totals once.
  allocated -= expected.at(tree_->Path() + "/a/linked").blocks * 512;
  auto engine = Scan(tree_->Path(), 4);
  engine->CalculateDirSizes(true);
  const TMFT_RECORD& root = *engine->FFileList[0];
  EXPECT_EQ(Value(root.SubFoldersNumFiles), files);
  EXPECT_EQ(Value(root.SubFoldersNumDirs), folders);
  EXPECT_EQ(Value(root.SubFoldersTotSize), size);
  EXPECT_EQ(Value(root.SubFoldersTotSizeAlloc), allocated);
  const TMFT_RECORD* b = ByPath(*engine, tree_->Path() + "/a/b");
  ASSERT_TRUE(b);
  EXPECT_EQ(Value(b->SubFoldersTotSize), 5000u);
  EXPECT_EQ(Value(b->ThisFolderNumFiles), 1);
}

// Every total and Children list of every record, in list order.
std::string DescribeTotals(const TNTFS_FILES& engine) {
  std::string text;
  for (const TMFT_RECORD* r : engine.FFileList) {
    text += std::to_string(r->RecNo) + ": " + std::to_string(r->ThisFolderNumFiles) + " " +
            std::to_string(r->ThisFolderNumDirs) + " " + std::to_string(r->ThisFolderTotSize) + " " +
            std::to_string(r->ThisFolderTotSizeAlloc) + " " + std::to_string(r->SubFoldersNumFiles) + " " +
            std::to_string(r->SubFoldersNumDirs) + " " + std::to_string(r->SubFoldersTotSize) + " " +
            std::to_string(r->SubFoldersTotSizeAlloc) + " " + std::to_string(r->ModifiedDate);
    if (r->Children != nullptr) {
      text += " [";
      for (const TMFT_RECORD* child : *r->Children) text += " " + std::to_string(child->RecNo);
      text += " ]";
    }
    text += "\n";
  }
  return text;
}

// The folder scan adds the totals up while it walks: they, and the Children lists, are
// the ones the totals pass makes from the finished lists, whatever the threads, also
// with the newest dates carried up.
TEST_F(DirectoryScanner, TotalsAddedUpWhileWalkingAreThoseOfTheTotalsPass) {
  for (const bool newest : {false, true}) {
    std::string first;
    for (const unsigned workers : {0u, 1u, 4u, 8u}) {
      TNTFS_FILES engine;
      Internals(engine).Slow();  // read in slow mode
      engine.FShowMaxModifiedDate = newest;
      engine.FSource = platform::DecodeFileName(tree_->Path());
      detail::ScanFolderTree(engine, workers);
      ASSERT_TRUE(engine.FTotalsAddedUp);
      engine.CalculateDirSizes(true);  // keeps what the walk added up
      const std::string walked = DescribeTotals(engine);
      engine.CalculateDirSizes(true);  // adds them up again
      ASSERT_EQ(walked, DescribeTotals(engine)) << workers << " workers, newest " << newest;
      if (first.empty()) first = walked;
      EXPECT_EQ(walked, first) << workers << " workers, newest " << newest;
    }
  }
}

TEST_F(DirectoryScanner, ShiftMakesAllocatedSizeTheSize) {
  auto engine = Scan(tree_->Path(), 2, true);
  for (const TMFT_RECORD* r : engine->FFileList) EXPECT_EQ(Value(r->AllocSize), Value(r->FileSize));
}

// An entry that holds less than one allocation unit of its file system lives inline in
// its metadata and takes no unit of its own; one unit or more is taken as stated.
TEST(DirectoryScannerAllocation, LessThanOneUnitIsInline) {
  testing::TempFolder tree;
  testing::WriteFile(tree.Path() + "/small", std::string(100, 's'));
  testing::WriteFile(tree.Path() + "/large", std::string(3 << 20, 'l'));
  struct stat small{}, large{};
  ASSERT_EQ(::stat((tree.Path() + "/small").c_str(), &small), 0);
  ASSERT_EQ(::stat((tree.Path() + "/large").c_str(), &large), 0);
  const std::uint64_t smallBlocks = std::uint64_t(small.st_blocks) * 512;
  const std::uint64_t largeBlocks = std::uint64_t(large.st_blocks) * 512;
  ASSERT_GT(smallBlocks, 0u) << "the temporary folder keeps small files inline already";
  struct Case {
    std::uint32_t unit;
    std::uint64_t small, large;
  };
  for (const Case& c : {Case{1 << 20, 0, largeBlocks}, Case{512, smallBlocks, largeBlocks}}) {
    SCOPED_TRACE(c.unit);
    auto engine = std::make_unique<TNTFS_FILES>();
    Internals(*engine).Slow().BytesPerCluster = c.unit;
    engine->FSource = platform::DecodeFileName(tree.Path());
    detail::ScanFolderTree(*engine, 2);
    EXPECT_EQ(Value(ByPath(*engine, tree.Path() + "/small")->AllocSize), c.small);
    EXPECT_EQ(Value(ByPath(*engine, tree.Path() + "/large")->AllocSize), c.large);
  }
}

TEST(DirectoryScannerProgress, ReportsSharesAndStopsWhenCancelled) {
  TempFolder tree;
  testing::MakeFolder(tree.Path(), "s1");
  testing::MakeFolder(tree.Path(), "s1/inner");
  testing::MakeFolder(tree.Path(), "s2");
  for (unsigned workers : {0u, 3u}) {
    std::vector<int> percents;
    auto engine = Scan(tree.Path(), workers, false, [&](std::int32_t, std::int32_t percent, std::int64_t, std::int64_t) {
      percents.push_back(percent);
    });
    // Listing order of s1 and s2 is the file system's; the shares are not.
    EXPECT_EQ(percents.back(), 100);
    EXPECT_NE(std::find(percents.begin(), percents.end(), 50), percents.end());
    EXPECT_EQ(engine->FFileList.size(), 4u);
  }
  // Each folder holds one file, so the records show how many folders were entered.
  TempFolder wide;
  for (int i = 0; i < 50; ++i) {
    testing::MakeFolder(wide.Path(), "f" + std::to_string(i));
    testing::WriteFileOfSize(wide / "f" + std::to_string(i) + "/file", 1);
  }
  auto engine = std::make_unique<TNTFS_FILES>();
  engine->FSource = platform::DecodeFileName(wide.Path());
  std::vector<int> percents;
  engine->OnProgress = [&](std::int32_t, std::int32_t percent, std::int64_t, std::int64_t) {
    percents.push_back(percent);
    // The second folder's own report: cancel; its parent's report follows, then stop.
    if (percents.size() == 3) engine->CancelProcess();
  };
  detail::ScanFolderTree(*engine, 2);
  EXPECT_EQ(engine->FFileList.size(), 1u + 50u + 2u);
  EXPECT_EQ(percents.size(), 5u);
  EXPECT_EQ(percents.back(), 100);
  // The 48 folders the cancel left unread say so, and so do the totals above them; a
  // cancel is no failure, so no warning names them.
  const auto cutShort = std::count_if(engine->FFileList.begin(), engine->FFileList.end(),
                                      [](const TMFT_RECORD* r) { return IsCutShort(*r) && IsNotRead(*r); });
  EXPECT_EQ(cutShort, 48);
  EXPECT_TRUE(engine->UnreadFolders.empty());
  EXPECT_TRUE(engine->CutShortByCancel());
  engine->CalculateDirSizes(true);
  EXPECT_TRUE(TotalsAreLowerBound(*engine->FFileList.front()));

  // A cancel that comes with the last report, once every folder was read, leaves the
  // result whole: nothing is marked, and the scan does not count as cancelled.
  auto late = std::make_unique<TNTFS_FILES>();
  late->FSource = platform::DecodeFileName(wide.Path());
  late->OnProgress = [&](std::int32_t, std::int32_t percent, std::int64_t, std::int64_t) {
    if (percent == 100) late->CancelProcess();
  };
  detail::ScanFolderTree(*late, 2);
  late->CalculateDirSizes(true);
  EXPECT_EQ(late->FFileList.size(), 1u + 50u + 50u);
  EXPECT_FALSE(late->CutShortByCancel());
  EXPECT_FALSE(TotalsAreLowerBound(*late->FFileList.front()));
}

TEST(DirectoryScannerDepth, WalksTenThousandLevelsWithoutRecursion) {
  TempFolder tree(TempFolder::Backing::Memory);
  constexpr int kDepth = 10000;
  testing::BuildDeepChain(tree.Path(), kDepth);
  auto engine = Scan(tree.Path(), 4);
  ASSERT_EQ(engine->FFileList.size(), static_cast<std::size_t>(kDepth + 2));
  const TMFT_RECORD* deepest = engine->FFileList.back();
  EXPECT_EQ(RecordName(*deepest), u"f");
  int depth = 0;
  for (const TMFT_RECORD* r = deepest->ParentMFTRec; r && r->RecNo != 5; r = r->ParentMFTRec) ++depth;
  EXPECT_EQ(depth, kDepth);
}

// A root path longer than one record's name (255 units) is scanned: the folders above
// the root carry its leading parts, and every path reads as the path it is. It was
// refused.
TEST(DirectoryScannerLimits, ARootPathLongerThanANameIsScanned) {
  TempFolder tree;
  const std::string part(100, 'n');
  testing::MakeFolder(tree.Path(), part);
  testing::MakeFolder(tree.Path(), part + "/" + part);
  testing::MakeFolder(tree.Path(), part + "/" + part + "/" + part);
  const std::string root = tree.Path() + "/" + part + "/" + part + "/" + part;
  testing::WriteFileOfSize(root + "/f.txt", 10);
  auto engine = Scan(root + "/", 1);  // the trailing "/" is dropped
  ASSERT_EQ(engine->Roots().size(), 1u);
  EXPECT_EQ(engine->Roots().front(), engine->FFileList.front());
  const TMFT_RECORD* file = engine->FFileList.back();
  EXPECT_EQ(GetFullPathBytes(file), root + "/f.txt");
  EXPECT_EQ(GetFullPathBytes(file->ParentMFTRec), root);
  EXPECT_EQ(file->ParentMFTRec->RecNo, 5u);
  // A walk to the file starts at the folder as the scan was given it, in one step.
  const platform::SeenPath seen = TFinishedScan(*engine).SeenPathTo(file);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen.front().name, root);
  EXPECT_TRUE(seen.front().id.has_value());
  engine->CalculateDirSizes(true);
  EXPECT_EQ(std::uint64_t(engine->FFileList.front()->SubFoldersTotSize), 10u);
}

// A pseudo file system named as the target holds no files on a disk: it is refused
// with the reason, not scanned to an empty result that reads as success.
TEST(DirectoryScannerLimits, APseudoFileSystemTargetIsRefused) {
  for (const char* target : {"/proc", "/sys/kernel"}) {
    struct stat info;
    if (::stat(target, &info) != 0) continue;
    EXPECT_THROW(
        {
          try {
            Scan(target, 2);
          } catch (const EScanError& error) {
            EXPECT_NE(std::string(error.what()).find("pseudo file system"), std::string::npos) << error.what();
            throw;
          }
        },
        EScanError)
        << target;
  }
}

// Waits for a child process at most `seconds`; kills it when it takes longer.
int WaitForChild(pid_t pid, int seconds) {
  int status = 0;
  for (int waited = 0; waited < seconds * 100; ++waited) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  ADD_FAILURE() << "the child process did not end in time";
  return status;
}

// Runs report in a child process that gives up root first (root reads every folder,
// so no permission would stop it) and returns what report wrote; nullopt when root
// cannot be given up.
std::optional<std::string> ReportWithoutRoot(const std::function<std::string()>& report) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return std::string("no pipe");
  const bool root = ::geteuid() == 0;
  const veltrum::testing::UserIds nobody = root ? veltrum::testing::SecondUserIds() : veltrum::testing::UserIds{};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeEnds[0]);
    if (root && !veltrum::testing::BecomeUser(nobody)) ::_exit(3);
    const std::string text = report();
    const bool written = ::write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; pid > 0 && (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  ::close(pipeEnds[0]);
  if (pid < 0) return std::string("no child");
  const int status = WaitForChild(pid, 60);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += "\n(the child failed)";
  return text;
}

// Each record below root as "relative-path flags size-or-folder", sorted, then the unread
// folders (relative, sorted) and the warnings.
std::string DescribeUnread(const TNTFS_FILES& engine, const std::string& root) {
  std::vector<std::string> lines;
  for (const TMFT_RECORD* r : engine.FFileList) {
    const std::string path = GetFullPathBytes(r);
    lines.push_back((path == root ? "." : path.substr(root.size() + 1)) + " " + std::to_string(r->FileFlags) + " " +
                    (IsFolder(*r) ? std::string("folder") : std::to_string(r->FileSize)));
  }
  std::sort(lines.begin(), lines.end());
  std::vector<std::string> unread;
  for (const std::u16string& path : engine.UnreadFolders) unread.push_back(platform::EncodeFileName(path).substr(root.size() + 1));
  std::sort(unread.begin(), unread.end());
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  text += "unread:";
  for (const std::string& path : unread) text += " " + path;
  for (const std::string& warning : EnglishTexts(engine.Warnings)) text += "\nwarning: " + warning;
  return text;
}

// Unreadable folders stay empty, the scan goes on, and the user is told how many were
// left out and which, by whole paths however long their names.
TEST(DirectoryScannerErrors, UnreadableFoldersAreEmptyAndCountedInAWarning) {
  TempFolder tree;
  tree.OpenToOthers();  // scanned by a user other than root
  const std::string closed(200, 'c');
  testing::MakeFolder(tree.Path(), "open");
  for (const std::string& folder : {closed, std::string("open/shut")}) {
    testing::MakeFolder(tree.Path(), folder);
    testing::WriteFileOfSize(tree / folder + "/secret", 5);
  }
  testing::WriteFileOfSize(tree / "open/visible", 5);
  ::chmod((tree.Path() + "/" + closed).c_str(), 0);
  ::chmod((tree.Path() + "/open/shut").c_str(), 0);
  const auto report = ReportWithoutRoot([&] {
    auto engine = Scan(tree.Path(), 2);
    // root, closed, open, open/shut, open/visible
    const bool listed = engine->FFileList.size() == 5 && ByPath(*engine, tree.Path() + "/open/visible");
    const std::vector<std::string> warnings = EnglishTexts(engine->Warnings);
    const std::string told = "Could not read 2 folders; what they hold was left out: ";
    const bool named = warnings.size() == 1 && warnings[0].starts_with(told) &&
                       warnings[0].find(tree.Path() + "/" + closed) != std::string::npos &&
                       warnings[0].find(tree.Path() + "/open/shut") != std::string::npos;
    return std::string(listed ? "listed" : "not listed") + (named ? " named" : " not named: " + warnings.front());
  });
  ::chmod((tree.Path() + "/" + closed).c_str(), 0755);
  ::chmod((tree.Path() + "/open/shut").c_str(), 0755);
  if (!report) GTEST_SKIP() << "cannot drop root privileges";
  EXPECT_EQ(*report, "listed named");
}

// A folder with no permissions is read as nothing; one that may be read but not
// searched (r--) keeps the entries it lists, by name and kind. Both are marked, with
// their sub-folders that could not be entered; the folders above them are marked as
// holding something unread (their totals are lower bounds); everything else is not.
TEST(DirectoryScannerErrors, UnreadFoldersAreMarkedAndNamedAndListOnlyFoldersKeepTheirNames) {
  TempFolder tree;
  tree.OpenToOthers();  // scanned by a user other than root
  for (const char* folder : {"a", "a/closed", "a/listonly", "a/listonly/sub", "b"}) testing::MakeFolder(tree.Path(), folder);
  for (const char* file : {"a/closed/secret", "a/listonly/f1", "a/listonly/f2", "a/listonly/sub/deep", "a/seen", "b/seen"})
    testing::WriteFileOfSize(tree / file, 5);
  ::chmod((tree.Path() + "/a/closed").c_str(), 0);
  ::chmod((tree.Path() + "/a/listonly").c_str(), 0444);
  const std::string& root = tree.Path();
  const auto report = ReportWithoutRoot([&] { return DescribeUnread(*Scan(root, 2), root); });
  ::chmod((root + "/a/closed").c_str(), 0755);
  ::chmod((root + "/a/listonly").c_str(), 0755);
  if (!report) GTEST_SKIP() << "cannot drop root privileges";
  // Flags: 1 not read, 2 holds something unread.
  const std::string expected =
      ". 2 folder\n"
      "a 2 folder\n"
      "a/closed 1 folder\n"
      "a/listonly 3 folder\n"
      "a/listonly/f1 1 0\n"
      "a/listonly/f2 1 0\n"
      "a/listonly/sub 1 folder\n"
      "a/seen 0 5\n"
      "b 0 folder\n"
      "b/seen 0 5\n"
      "unread: a/closed a/listonly a/listonly/sub\n"
      "warning: Could not read 3 folders; what they hold was left out: ";
  ASSERT_TRUE(report->starts_with(expected)) << *report;
  // The warning names the three by their full paths, in scan order.
  std::vector<std::string> named;
  for (std::size_t from = expected.size(), comma; from <= report->size(); from = comma + 2) {
    comma = std::min(report->find(", ", from), report->size());
    named.push_back(report->substr(from, comma - from));
  }
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, (std::vector<std::string>{root + "/a/closed", root + "/a/listonly", root + "/a/listonly/sub"}));
}

// A file system mounted below the root (another one, or a folder of the same one bound
// there) is recorded as a folder marked as a mount point, and not entered. Staying on
// the root's own mount is no failure to read: nothing above it is marked, and nothing
// is told.
TEST(DirectoryScannerLimits, LeavesMountPointsBelowTheRootAloneAndMarksThem) {
  for (const bool bind : {false, true}) {
    TempFolder tree;
    testing::MakeFolder(tree.Path(), "mnt");
    testing::MakeFolder(tree.Path(), "src");
    testing::WriteFileOfSize(tree / "src/seen", 10);
    const TestMount mount = bind ? TestMount(tree / "mnt", TestMount::Bind{tree / "src"})
                                 : TestMount(tree / "mnt", TestMount::Tmpfs{"size=1m"});
    if (!mount.Error().empty()) GTEST_SKIP() << mount.Error() << "; mount-point cases skipped";
    if (!bind) testing::WriteFileOfSize(tree / "mnt/inside", 10);
    const auto engine = Scan(tree.Path(), 2);
    // Flags: 4 mount point.
    EXPECT_EQ(DescribeUnread(*engine, tree.Path()),
              ". 0 folder\n"
              "mnt 4 folder\n"
              "src 0 folder\n"
              "src/seen 0 10\n"
              "unread:")
        << (bind ? "bound folder" : "tmpfs");
  }
}

}  // namespace
}  // namespace veltrum::scan
