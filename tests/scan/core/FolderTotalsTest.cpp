// Folder totals, the cluster-size correction, orphan removal and freeing records.
#include <gtest/gtest.h>

#include <algorithm>

#include "scan/NtfsFiles.h"
#include "scan/UpcaseTable.h"
#include "tests/scan/core/TestRecords.h"

namespace veltrum::scan {
namespace {

// Builds a store by hand, as the directory scanner and the CSV reader do.
class Store {
 public:
  Store() { root = Folder(u"/", nullptr); }
  PMFT_RECORD Folder(std::u16string_view name, PMFT_RECORD parent) { return Add(name, parent, true, 0, 0); }
  PMFT_RECORD File(std::u16string_view name, PMFT_RECORD parent, std::uint64_t size, std::uint64_t allocated) {
    return Add(name, parent, false, size, allocated);
  }
  PMFT_RECORD Add(std::u16string_view name, PMFT_RECORD parent, bool folder, std::uint64_t size,
                  std::uint64_t allocated) {
    PMFT_RECORD record = NewMFTRecord();
    record->RecNo = next++;
    record->FileRecFlags = static_cast<std::uint16_t>(folder ? 3 : 1);
    record->ParentMFTRec = parent;
    record->FileSize = size;
    record->AllocSize = allocated;
    SetRecordName(*record, name);
    engine.AddToFileList(record);
    if (folder) engine.AddToDirList(record);
    return record;
  }
  TNTFS_FILES engine;
  PMFT_RECORD root;
  std::uint64_t next = 5;
};

TEST(FolderTotals, HardLinkedFileCountsOnceInAllocation) {
  Store s;
  PMFT_RECORD c = s.Folder(u"C", s.root);
  PMFT_RECORD a = s.Folder(u"A", c);
  PMFT_RECORD b = s.Folder(u"B", c);
  PMFT_RECORD first = s.File(u"f", a, 1048576, 1048576);
  PMFT_RECORD further = s.File(u"f", b, 1048576, 1048576);
  further->DoNotCountFlag = true;
  s.engine.CalculateDirSizes(true, false);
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
  s.engine.CalculateDirSizes(true, false);
  EXPECT_EQ(FieldValue(c->SubFoldersTotSize), 2097152u);
  EXPECT_EQ(FieldValue(c->Children)->size(), 2u);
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
    for (int i = 1; i < 10; ++i) s.File(u"$Reserved", s.root, 0, 0);
    PMFT_RECORD upcase = s.File(u"$UpCase", s.root, 131072, c.upcaseAllocated);
    PMFT_RECORD file = s.File(u"data", s.root, 40000, 40960);
    ASSERT_EQ(s.engine.FFileList[10], upcase);
    s.engine.CalculateDirSizes(true, false);
    EXPECT_EQ(FieldValue(file->AllocSize), c.expectedFileAlloc) << c.upcaseAllocated;
    EXPECT_EQ(FieldValue(upcase->AllocSize), 131072u);
    // The refresh finds $UpCase corrected and changes nothing.
    s.engine.CalculateDirSizes(true, false);
    EXPECT_EQ(FieldValue(file->AllocSize), c.expectedFileAlloc);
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
  s.engine.CalculateDirSizes(true, false);
  EXPECT_EQ(FieldValue(s.root->SubFoldersTotSize), 30u);
  EXPECT_EQ(FieldValue(s.root->SubFoldersNumDirs), 2);
  EXPECT_EQ(FieldValue(gone->SubFoldersTotSize), 0u);
  EXPECT_EQ(FieldValue(goneFile->SubFoldersTotSize), 1000u);  // keeps its own
  EXPECT_EQ(FieldValue(s.root->Children)->size(), 1u);
  EXPECT_DOUBLE_EQ(FieldValue(docs->ModifiedDate), 300);
  EXPECT_DOUBLE_EQ(FieldValue(s.root->ModifiedDate), 300);
  EXPECT_DOUBLE_EQ(FieldValue(deep->ModifiedDate), 500);
}

TEST(FolderTotals, FoldersOnlyCsvKeepsImportedTotals) {
  Store s;
  PMFT_RECORD a = s.Folder(u"a", s.root);
  a->FileSize = 5000;
  a->AllocSize = 8192;
  a->SubFoldersNumFiles = 7;
  a->SubFoldersNumDirs = 2;
  s.root->SubFoldersNumFiles = 9;
  s.engine.CSVHasFilesFlag = false;
  s.engine.CalculateDirSizes(true, true);
  EXPECT_EQ(FieldValue(a->SubFoldersTotSize), 5000u);
  EXPECT_EQ(FieldValue(a->SubFoldersTotSizeAlloc), 8192u);
  EXPECT_EQ(FieldValue(a->SubFoldersNumFiles), 7);
  EXPECT_EQ(FieldValue(a->SubFoldersNumDirs), 2);
  EXPECT_EQ(FieldValue(s.root->SubFoldersNumDirs), 0);  // folders are not counted in their parents
  EXPECT_EQ(FieldValue(s.root->SubFoldersNumFiles), 9);
  EXPECT_EQ(FieldValue(s.root->Children)->size(), 1u);
  // With file lines the folders' own numbers are ignored.
  s.engine.CSVHasFilesFlag = true;
  s.engine.CalculateDirSizes(true, true);
  EXPECT_EQ(FieldValue(a->SubFoldersNumFiles), 0);
  EXPECT_EQ(FieldValue(s.root->SubFoldersNumDirs), 1);
}

TEST(FolderTotals, LoopingParentsEnd) {
  Store s;
  PMFT_RECORD a = s.Folder(u"a", s.root);
  PMFT_RECORD b = s.Folder(u"b", a);
  s.File(u"f", b, 10, 0);
  a->ParentMFTRec = b;  // a <-> b: damage the walk must survive
  s.engine.CalculateDirSizes(true, false);
  EXPECT_EQ(FieldValue(b->SubFoldersNumFiles), 1);
  EXPECT_LE(FieldValue(a->SubFoldersNumFiles), 1);
  EXPECT_EQ(FieldValue(s.root->SubFoldersNumFiles), 0);
}

TEST(RemoveOrphans, KeepsWhatHangsBelowTheRootWithin256Levels) {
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
  s.engine.FExFileList[999] = placeholder;
  s.engine.RemoveOrphans();
  std::size_t live = 0;
  for (PMFT_RECORD record : s.engine.FFileList) live += record != nullptr;
  // The root, $MFT and 256 levels of the chain stay.
  EXPECT_EQ(live, 2u + 256u);
  EXPECT_EQ(s.engine.FFileList[0], s.root);
  EXPECT_EQ(std::count(s.engine.FFileList.begin(), s.engine.FFileList.end(), reserved), 1);
  EXPECT_EQ(std::count(s.engine.FFileList.begin(), s.engine.FFileList.end(), chain[256]), 1);
  EXPECT_EQ(std::count(s.engine.FFileList.begin(), s.engine.FFileList.end(), chain[257]), 0);
  std::size_t folders = 0;
  for (PMFT_RECORD record : s.engine.FDirList) folders += record != nullptr;
  EXPECT_EQ(folders, 1u + 256u);
  EXPECT_TRUE(s.engine.FExFileList.empty());
  s.engine.CalculateDirSizes(true, false);  // nil slots are skipped
  EXPECT_EQ(FieldValue(s.root->SubFoldersNumDirs), 256);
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
