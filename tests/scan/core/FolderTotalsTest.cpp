// Folder totals, the cluster-size correction, orphan removal and freeing records.
#include <gtest/gtest.h>

#include <algorithm>

#include "scan/NtfsFiles.h"
#include "scan/RecordSink.h"
#include "scan/UpcaseTable.h"
#include "tests/scan/core/TestRecords.h"
#include "tests/scan/support/EngineInternals.h"

namespace veltrum::scan {
namespace {

using Store = testing::HandBuiltStore;

TEST(FolderTotals, HardLinkedFileCountsOnceInAllocation) {
  Store s;
  PMFT_RECORD c = s.Folder(u"C", s.root);
  PMFT_RECORD a = s.Folder(u"A", c);
  PMFT_RECORD b = s.Folder(u"B", c);
  PMFT_RECORD first = s.File(u"f", a, 1048576, 1048576);
  PMFT_RECORD further = s.File(u"f", b, 1048576, 1048576);
  further->DoNotCountFlag = true;
  s.engine.CalculateDirSizes(true);
  struct Expect {
    PMFT_RECORD folder;
    std::int32_t files;
    std::uint64_t size, allocated;
  };
  for (const Expect& e : {Expect{a, 1, 1048576, 1048576}, Expect{b, 1, 1048576, 0}, Expect{c, 2, 2097152, 1048576}}) {
    EXPECT_EQ(FieldValue(e.folder->SubFoldersNumFiles), e.files) << FieldValue(e.folder->RecNo);
    EXPECT_EQ(FieldValue(e.folder->SubFoldersTotSize), e.size);
    EXPECT_EQ(FieldValue(e.folder->SubFoldersTotSizeAlloc), e.allocated);
  }
  EXPECT_EQ(FieldValue(a->ThisFolderNumFiles), 1);
  EXPECT_EQ(FieldValue(c->ThisFolderNumFiles), 0);
  EXPECT_EQ(FieldValue(c->ThisFolderNumDirs), 2);
  EXPECT_EQ(FieldValue(s.root->SubFoldersNumDirs), 3);
  EXPECT_EQ(FieldValue(s.root->ThisFolderNumDirs), 1);
  EXPECT_EQ(FieldValue(first->SubFoldersTotSize), 1048576u);  // a file carries its own size
  EXPECT_EQ(FieldValue(further->ThisFolderTotSizeAlloc), 1048576u);
  ASSERT_NE(FieldValue(c->Children), nullptr);
  EXPECT_EQ(FieldValue(*c->Children), (TRecordList{a, b}));
  EXPECT_EQ(FieldValue(first->Children), nullptr);
  // Called again with reset, the totals are the same.
  s.engine.CalculateDirSizes(true);
  EXPECT_EQ(FieldValue(c->SubFoldersTotSize), 2097152u);
  EXPECT_EQ(FieldValue(c->Children)->size(), 2u);
}

// A folder the sink marked unread makes every folder above it a lower bound; once it is
// read whole again (its record without the mark), or removed, the totals clear the
// mark all the way up, and a sibling still unread keeps its own chain marked.
TEST(FolderTotals, LowerBoundMarksFollowTheUnreadFolders) {
  enum class Then { ReadWhole, Removed };
  for (const Then then : {Then::ReadWhole, Then::Removed}) {
    Store s;
    PMFT_RECORD a = s.Folder(u"a", s.root);
    PMFT_RECORD b = s.Folder(u"b", a);
    PMFT_RECORD c = s.Folder(u"c", s.root);
    PMFT_RECORD d = s.Folder(u"d", c);
    const auto positionOf = [&](PMFT_RECORD record) {
      return static_cast<std::uint32_t>(std::find(s.engine.FFileList.begin(), s.engine.FFileList.end(), record) -
                                        s.engine.FFileList.begin());
    };
    RecordSink sink(s.engine);
    sink.MarkUnread(positionOf(b));
    sink.MarkUnread(positionOf(d));
    sink.ApplyUnreadMarks();
    s.engine.CalculateDirSizes(true);
    for (PMFT_RECORD marked : {s.root, a, b, c, d}) EXPECT_TRUE(TotalsAreLowerBound(*marked));
    EXPECT_EQ(s.engine.UnreadFolders, (std::vector<std::u16string>{u"/a/b", u"/c/d"}));

    if (then == Then::ReadWhole) {
      b->FileFlags &= ~kRecordNotRead;
    } else {
      b->Deleted = true;
    }
    s.engine.CalculateDirSizes(true);
    EXPECT_FALSE(TotalsAreLowerBound(*a)) << static_cast<int>(then);
    if (then == Then::ReadWhole) {
      EXPECT_FALSE(TotalsAreLowerBound(*b));
    }
    for (PMFT_RECORD marked : {s.root, c, d}) EXPECT_TRUE(TotalsAreLowerBound(*marked));

    d->FileFlags &= ~kRecordNotRead;
    s.engine.CalculateDirSizes(true);
    for (PMFT_RECORD cleared : {s.root, c, d}) EXPECT_FALSE(TotalsAreLowerBound(*cleared));
  }
}

TEST(FolderTotals, ClusterSizeCorrectionThroughUpCase) {
  struct Case {
    std::uint64_t upcaseAllocated;  // as read with assumed 4096-byte clusters
    std::uint64_t expectedFileAlloc;  // for a file read as 40960 allocated
  };
  // 65,536-byte clusters: $UpCase in 2 clusters reads 8,192 allocated, a = 16.
  // 512-byte clusters: 256 clusters read 1,048,576 allocated, b = 8.
  for (const Case& c : {Case{8192, 40960 * 16}, Case{1048576, 40960 / 8}, Case{131072, 40960}}) {
    Store s;
    Internals(s.engine).FSourceRead = TSourceKind::Dump;
    Internals(s.engine).Dump();  // without volume data, and no record states a cluster size
    for (int i = 1; i < 10; ++i) s.File(u"$Reserved", s.root, 0, 0);
    PMFT_RECORD upcase = s.File(u"$UpCase", s.root, 131072, c.upcaseAllocated);
    PMFT_RECORD file = s.File(u"data", s.root, 40000, 40960);
    ASSERT_EQ(s.engine.FFileList[10], upcase);
    s.engine.CalculateDirSizes(true);
    EXPECT_EQ(FieldValue(file->AllocSize), c.expectedFileAlloc) << c.upcaseAllocated;
    EXPECT_EQ(FieldValue(upcase->AllocSize), 131072u);
    // The refresh finds $UpCase corrected and changes nothing.
    s.engine.CalculateDirSizes(true);
    EXPECT_EQ(FieldValue(file->AllocSize), c.expectedFileAlloc);
  }
}

// Only a table read with a cluster size nothing stated is corrected through its upper-case
// file: where the volume or the dump's trailer (or the dump's own records) state it, that
// holds, and a folder, a device or a listing whose eleventh entry is a file of that name
// corrects no allocated size by it.
TEST(FolderTotals, OnlyATableReadWithAnAssumedClusterSizeIsCorrectedThroughUpCase) {
  const struct {
    TSourceKind kind;
    bool volumeData;  // a dump's trailer, or its records, state the cluster size
    std::uint64_t expectedFileAlloc;
  } cases[] = {{TSourceKind::Volume, true, 40960}, {TSourceKind::Dump, true, 40960},
               {TSourceKind::Dump, false, 40960 / 8}, {TSourceKind::Folder, false, 40960},
               {TSourceKind::Device, false, 40960}, {TSourceKind::CsvListing, false, 40960}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    Store s;
    Internals(s.engine).FSourceRead = c.kind;
    if (c.kind == TSourceKind::Dump) Internals(s.engine).Dump().VolumeDataTrailer = c.volumeData;
    for (int i = 1; i < 10; ++i) s.File(u"$Reserved", s.root, 0, 0);
    s.File(u"$UpCase", s.root, 131072, 1048576);
    PMFT_RECORD file = s.File(u"data", s.root, 40000, 40960);
    s.engine.CalculateDirSizes(true);
    EXPECT_EQ(FieldValue(file->AllocSize), c.expectedFileAlloc);
  }
}

// Sizes of the upper-case file that name no cluster size are damage: no allocated size
// is scaled by them, and a table read says so once. A plausible factor never wraps.
TEST(FolderTotals, DamagedUpCaseSizesCorrectNothing) {
  struct Case {
    const char* what;
    std::uint64_t upcaseSize, upcaseAllocated, fileAllocated, expectedFileAlloc;
    bool told;
  };
  const Case cases[] = {
      {"one allocated byte", 131072, 1, 40960, 40960, true},
      {"a size past 32 bits of factor", std::uint64_t(1) << 62, 4096, 40960, 40960, true},
      {"a ratio of three", 131072, 45000, 40960, 40960, true},
      {"clusters of 4 MiB", 131072, 128, 40960, 40960, true},
      {"a factor of 16 saturates", 131072, 8192, std::uint64_t(1) << 62, UINT64_MAX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store s;
    Internals(s.engine).FSourceRead = TSourceKind::Dump;
    Internals(s.engine).Dump();
    for (int i = 1; i < 10; ++i) s.File(u"$Reserved", s.root, 0, 0);
    PMFT_RECORD upcase = s.File(u"$UpCase", s.root, c.upcaseSize, c.upcaseAllocated);
    PMFT_RECORD file = s.File(u"data", s.root, 40000, c.fileAllocated);
    ASSERT_EQ(s.engine.FFileList[10], upcase);
    s.engine.CalculateDirSizes(true);
    s.engine.CalculateDirSizes(true);
    EXPECT_EQ(FieldValue(file->AllocSize), c.expectedFileAlloc);
    EXPECT_EQ(s.engine.Warnings.size(), c.told ? 1u : 0u);
  }
}

TEST(FolderTotals, DeletedSubtreeAndNewestDates) {
  Store s;
  s.engine.FShowMaxModifiedDate = true;
  PMFT_RECORD docs = s.Folder(u"docs", s.root);
  PMFT_RECORD deep = s.Folder(u"deep", docs);
  PMFT_RECORD old = s.File(u"old", docs, 10, 4096);
  PMFT_RECORD newest = s.File(u"new", deep, 20, 4096);
  PMFT_RECORD gone = s.Folder(u"gone", s.root);
  PMFT_RECORD goneFile = s.File(u"x", gone, 1000, 4096);
  docs->ModifiedDate = 100;
  deep->ModifiedDate = 500;  // a folder's own date is not carried up
  old->ModifiedDate = 200;
  newest->ModifiedDate = 300;
  s.root->ModifiedDate = 50;
  gone->Deleted = true;
  goneFile->Deleted = true;
  s.engine.CalculateDirSizes(true);
  EXPECT_EQ(FieldValue(s.root->SubFoldersTotSize), 30u);
  EXPECT_EQ(FieldValue(s.root->SubFoldersNumDirs), 2);
  EXPECT_EQ(FieldValue(gone->SubFoldersTotSize), 0u);
  EXPECT_EQ(FieldValue(goneFile->SubFoldersTotSize), 1000u);  // keeps its own
  EXPECT_EQ(FieldValue(s.root->Children)->size(), 1u);
  EXPECT_DOUBLE_EQ(FieldValue(docs->ModifiedDate), 300);
  EXPECT_DOUBLE_EQ(FieldValue(s.root->ModifiedDate), 300);
  EXPECT_DOUBLE_EQ(FieldValue(deep->ModifiedDate), 500);
}

// What lies below a deleted folder counts toward the folders above it wherever the
// deleted folder stands in the list: before its children or after them.
TEST(FolderTotals, BelowADeletedFolderCountsInEitherListOrder) {
  for (const bool folderFirst : {true, false}) {
    Store s;
    PMFT_RECORD gone = s.Folder(u"gone", s.root);
    PMFT_RECORD kept = s.File(u"kept", gone, 700, 4096);
    gone->Deleted = true;
    auto& list = s.engine.FFileList;
    if (!folderFirst) std::iter_swap(std::find(list.begin(), list.end(), gone), std::find(list.begin(), list.end(), kept));
    s.engine.CalculateDirSizes(true);
    EXPECT_EQ(FieldValue(s.root->SubFoldersTotSize), 700u) << "folder first: " << folderFirst;
    EXPECT_EQ(FieldValue(s.root->SubFoldersNumFiles), 1) << "folder first: " << folderFirst;
    EXPECT_EQ(FieldValue(gone->SubFoldersTotSize), 700u);
  }
}

TEST(FolderTotals, FoldersOnlyCsvKeepsImportedTotals) {
  Store s;
  PMFT_RECORD a = s.Folder(u"a", s.root);
  a->FileSize = 5000;
  a->AllocSize = 8192;
  a->SubFoldersNumFiles = 7;
  a->SubFoldersNumDirs = 2;
  s.root->SubFoldersNumFiles = 9;
  Internals(s.engine).FSourceRead = TSourceKind::CsvListing;
  Internals(s.engine).Slow().Csv.HasFiles = false;
  s.engine.CalculateDirSizes(true);
  EXPECT_EQ(FieldValue(a->SubFoldersTotSize), 5000u);
  EXPECT_EQ(FieldValue(a->SubFoldersTotSizeAlloc), 8192u);
  EXPECT_EQ(FieldValue(a->SubFoldersNumFiles), 7);
  EXPECT_EQ(FieldValue(a->SubFoldersNumDirs), 2);
  EXPECT_EQ(FieldValue(s.root->SubFoldersNumDirs), 0);  // folders are not counted in their parents
  EXPECT_EQ(FieldValue(s.root->SubFoldersNumFiles), 9);
  EXPECT_EQ(FieldValue(s.root->Children)->size(), 1u);
  // With file lines the folders' own numbers are ignored.
  Internals(s.engine).Slow().Csv.HasFiles = true;
  s.engine.CalculateDirSizes(true);
  EXPECT_EQ(FieldValue(a->SubFoldersNumFiles), 0);
  EXPECT_EQ(FieldValue(s.root->SubFoldersNumDirs), 1);
}

TEST(FolderTotals, LoopingParentsEnd) {
  Store s;
  PMFT_RECORD a = s.Folder(u"a", s.root);
  PMFT_RECORD b = s.Folder(u"b", a);
  s.File(u"f", b, 10, 0);
  a->ParentMFTRec = b;  // a <-> b: damage the walk must survive
  s.engine.CalculateDirSizes(true);
  EXPECT_EQ(FieldValue(b->SubFoldersNumFiles), 1);
  EXPECT_LE(FieldValue(a->SubFoldersNumFiles), 1);
  EXPECT_EQ(FieldValue(s.root->SubFoldersNumFiles), 0);
}

// A damaged mixed tree: folders listed after their children, deleted folders and
// files, further names, sizes that saturate, a loop and, on request, a file with a
// record below it (which makes the children be linked on one thread). With fillers (a
// separate tree of plain files listed in between) the list is long enough for the
// totals to be split among threads; without, they are summed in one.
struct MixedTree {
  std::vector<PMFT_RECORD> records;  // the mixed tree's, in list order, the root first

  MixedTree(Store& s, bool fillers, bool recordBelowAFile) {
    constexpr int kRecords = 2000;
    records.push_back(s.root);
    for (int i = 1; i < 10; ++i) records.push_back(s.File(u"pad", s.root, 1, 1));
    records.push_back(s.File(u"$UpCase", s.root, 8192, 4096));  // doubles allocated sizes
    PMFT_RECORD fillerTop = fillers ? s.Folder(u"filler", nullptr) : nullptr;
    std::uint64_t seed = 12345;
    auto next = [&](std::uint64_t bound) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      return (seed >> 33) % bound;
    };
    // Made in an order where parents come first, listed shuffled.
    std::vector<int> order(kRecords);
    for (int i = 0; i < kRecords; ++i) order[i] = i;
    for (int i = kRecords - 1; i > 0; --i) std::swap(order[i], order[next(i + 1)]);
    std::vector<PMFT_RECORD> made(kRecords);
    for (const int i : order) {
      const bool folder = i < 40 || next(4) == 0;
      made[i] = s.Add(u"r", nullptr, folder, folder ? 0 : next(100000), folder ? 0 : next(100000));
      made[i]->ModifiedDate = static_cast<double>(next(1000));
      records.push_back(made[i]);
      for (int f = 0; fillers && f < 80; ++f) s.File(u"fill", fillerTop, 7, 8)->ModifiedDate = 5000;
    }
    std::vector<PMFT_RECORD> folders{s.root};
    for (int i = 0; i < kRecords; ++i) {
      made[i]->ParentMFTRec = folders[next(folders.size())];
      if (IsFolder(*made[i])) folders.push_back(made[i]);
      if (next(20) == 0) made[i]->Deleted = true;
      if (next(30) == 0) made[i]->DoNotCountFlag = true;
    }
    made[100]->FileSize = UINT64_MAX - 5;
    made[101]->AllocSize = UINT64_MAX / 3;
    made[7]->ParentMFTRec = made[8];  // a loop among folders
    made[8]->ParentMFTRec = made[7];
    // Late in the list, where only a second thread sees them: a record listed before
    // the file it hangs below, and a second top.
    std::size_t late = records.size() - 300;
    if (recordBelowAFile) {
      while (IsFolder(*records[late])) ++late;
      PMFT_RECORD below = records[late++];
      while (IsFolder(*records[late])) ++late;
      below->ParentMFTRec = records[late];
      below->Deleted = false;
    }
    while (!IsFolder(*records[late])) ++late;
    records[late]->ParentMFTRec = nullptr;
  }
};

TEST(FolderTotals, SplitAmongThreadsSumsAsOneThreadDoes) {
  for (const auto& [csvFoldersOnly, recordBelowAFile] : {std::pair{false, true}, {true, true}, {false, false}}) {
    SCOPED_TRACE(::testing::Message() << "folders only " << csvFoldersOnly << ", below a file " << recordBelowAFile);
    Store one, split;
    const MixedTree serial(one, false, recordBelowAFile);
    const MixedTree threaded(split, true, recordBelowAFile);
    ASSERT_GT(split.engine.FFileList.size(), std::size_t(1) << 17);
    for (Store* s : {&one, &split}) {
      s->engine.FShowMaxModifiedDate = true;
      Internals(s->engine).FSourceRead = TSourceKind::CsvListing;
      Internals(s->engine).Slow().Csv.HasFiles = !csvFoldersOnly;
      s->engine.CalculateDirSizes(true);
    }
    auto positions = [](const MixedTree& tree, const TRecordList* children) {
      std::vector<std::ptrdiff_t> found;
      for (const PMFT_RECORD child : children ? *children : TRecordList{})
        found.push_back(std::find(tree.records.begin(), tree.records.end(), child) - tree.records.begin());
      return found;
    };
    ASSERT_EQ(serial.records.size(), threaded.records.size());
    for (std::size_t i = 0; i < serial.records.size(); ++i) {
      const TMFT_RECORD& a = *serial.records[i];
      const TMFT_RECORD& b = *threaded.records[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(FieldValue(a.AllocSize), FieldValue(b.AllocSize));
      EXPECT_EQ(FieldValue(a.ModifiedDate), FieldValue(b.ModifiedDate));
      EXPECT_EQ(FieldValue(a.ThisFolderNumFiles), FieldValue(b.ThisFolderNumFiles));
      EXPECT_EQ(FieldValue(a.ThisFolderNumDirs), FieldValue(b.ThisFolderNumDirs));
      EXPECT_EQ(FieldValue(a.ThisFolderTotSize), FieldValue(b.ThisFolderTotSize));
      EXPECT_EQ(FieldValue(a.ThisFolderTotSizeAlloc), FieldValue(b.ThisFolderTotSizeAlloc));
      EXPECT_EQ(FieldValue(a.SubFoldersNumFiles), FieldValue(b.SubFoldersNumFiles));
      EXPECT_EQ(FieldValue(a.SubFoldersNumDirs), FieldValue(b.SubFoldersNumDirs));
      EXPECT_EQ(FieldValue(a.SubFoldersTotSize), FieldValue(b.SubFoldersTotSize));
      EXPECT_EQ(FieldValue(a.SubFoldersTotSizeAlloc), FieldValue(b.SubFoldersTotSizeAlloc));
      EXPECT_EQ(positions(serial, a.Children), positions(threaded, b.Children));
      if (a.Children != nullptr) {
        EXPECT_EQ(a.Children->capacity(), b.Children->capacity());
      }
    }
  }
}

TEST(RemoveOrphans, KeepsWhatHangsBelowTheRootAtAnyDepth) {
  Store s;
  PMFT_RECORD placeholder = s.Folder(u"", nullptr);
  PMFT_RECORD lost = s.File(u"lost", placeholder, 1, 0);
  (void)lost;
  PMFT_RECORD reserved = s.File(u"$MFT", s.root, 1, 0);
  std::vector<PMFT_RECORD> chain{s.root};
  for (int i = 0; i < 257; ++i) chain.push_back(s.Folder(u"d", chain.back()));
  PMFT_RECORD deepFile = s.File(u"deep", chain.back(), 1, 0);
  (void)deepFile;
  PMFT_RECORD loopA = s.Folder(u"la", nullptr);
  PMFT_RECORD loopB = s.Folder(u"lb", loopA);
  loopA->ParentMFTRec = loopB;
  Internals(s.engine).FExFileList[999] = placeholder;
  s.engine.RemoveOrphans();
  std::size_t live = 0;
  for (PMFT_RECORD record : s.engine.FFileList) live += record != nullptr;
  // The root, $MFT, 257 levels of the chain and the file at its bottom stay.
  EXPECT_EQ(live, 2u + 257u + 1u);
  EXPECT_EQ(s.engine.FFileList[0], s.root);
  EXPECT_EQ(std::count(s.engine.FFileList.begin(), s.engine.FFileList.end(), reserved), 1);
  EXPECT_EQ(std::count(s.engine.FFileList.begin(), s.engine.FFileList.end(), chain[256]), 1);
  EXPECT_EQ(std::count(s.engine.FFileList.begin(), s.engine.FFileList.end(), chain[257]), 1);
  EXPECT_EQ(std::count(s.engine.FFileList.begin(), s.engine.FFileList.end(), loopA), 0);
  std::size_t folders = 0;
  for (PMFT_RECORD record : s.engine.FDirList) folders += record != nullptr;
  EXPECT_EQ(folders, 1u + 257u);
  EXPECT_TRUE(Internals(s.engine).FExFileList.empty());
  s.engine.CalculateDirSizes(true);  // nil slots are skipped
  EXPECT_EQ(FieldValue(s.root->SubFoldersNumDirs), 257);
}

// Whatever order the records stand in, the orphans are exactly the records the root is
// not an ancestor of: deep chains met from their bottom first, loops and trees below a
// placeholder.
TEST(RemoveOrphans, SameAsAWalkUpEveryChainInAnyListOrder) {
  enum class Order { AsMade, Reversed, Interleaved };
  for (const Order order : {Order::AsMade, Order::Reversed, Order::Interleaved}) {
    SCOPED_TRACE(static_cast<int>(order));
    Store s;
    std::vector<PMFT_RECORD> deep{s.root};
    for (int level = 0; level < 600; ++level) {
      deep.push_back(s.Folder(u"d", deep.back()));
      if (level % 7 == 0) s.File(u"f", deep.back(), 1, 0);
    }
    PMFT_RECORD placeholder = s.Folder(u"", nullptr);
    s.File(u"lost", s.Folder(u"p", placeholder), 1, 0);
    PMFT_RECORD loopA = s.Folder(u"la", nullptr);
    loopA->ParentMFTRec = s.Folder(u"lb", s.Folder(u"lc", loopA));
    s.File(u"inloop", loopA, 1, 0);
    std::vector<PMFT_RECORD>& list = s.engine.FFileList;
    if (order == Order::Reversed) std::reverse(list.begin(), list.end());
    if (order == Order::Interleaved) {
      std::vector<PMFT_RECORD> mixed;
      for (std::size_t i = 0, j = list.size() - 1; i <= j && j < list.size(); ++i, --j) {
        mixed.push_back(list[j]);
        if (i != j) mixed.push_back(list[i]);
      }
      list = mixed;
    }
    std::vector<bool> orphans;
    for (const PMFT_RECORD r : list) orphans.push_back(r != s.root && !IsAncestor(s.root, r));
    s.engine.RemoveOrphans();
    for (std::size_t i = 0; i < list.size(); ++i) ASSERT_EQ(list[i] == nullptr, orphans[i]) << i;
    EXPECT_EQ(std::count(list.begin(), list.end(), deep[600]), 1);
    EXPECT_EQ(std::count(list.begin(), list.end(), loopA), 0);
  }
}

TEST(RemoveOrphans, WithoutARootOnlyEndlessChainsGo) {
  TNTFS_FILES engine;
  PMFT_RECORD top = NewMFTRecord();
  top->RecNo = 40;
  engine.AddToFileList(top);
  PMFT_RECORD a = NewMFTRecord();
  PMFT_RECORD b = NewMFTRecord();
  a->ParentMFTRec = b;
  b->ParentMFTRec = a;
  engine.AddToFileList(a);
  engine.AddToFileList(b);
  engine.RemoveOrphans();
  EXPECT_EQ(engine.FFileList[0], top);
  EXPECT_EQ(engine.FFileList[1], nullptr);
  EXPECT_EQ(engine.FFileList[2], nullptr);
}

}  // namespace
}  // namespace veltrum::scan
