// The record sink: a record gets the same number, links and index entries whether it
// is added at once or appended and numbered afterwards (the folder scan's fast path),
// and however the two are mixed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/RecordSink.h"
#include "tests/scan/support/EngineInternals.h"

namespace veltrum::scan {
namespace {

struct Entry {
  std::u16string_view name;
  int parent;  // index into kTree; -1: the root
  bool folder;
};

// Depth first, each folder's entries before its sub-folders' entries, as scanners add them.
constexpr Entry kTree[] = {
    {u"a", -1, true}, {u"f1", -1, false}, {u"b", -1, true}, {u"x", 0, false},
    {u"c", 0, true},  {u"z", 4, false},   {u"y", 2, false}, {u"d", 2, true},
};
constexpr int kEntries = static_cast<int>(std::size(kTree));

// What a record came out as; parent by position in FFileList.
struct Placed {
  std::uint64_t recNo, parentRec;
  std::int64_t parentPosition;
  bool folder;
  std::u16string name;
  bool operator==(const Placed&) const = default;
};

struct Result {
  std::vector<Placed> records;
  std::vector<std::int32_t> fileIndex, dirIndex;  // by record number, up to 40
  bool operator==(const Result&) const = default;
};

// Adds kTree below a root, entries [appendFrom, appendTo) through the fast path.
Result Feed(int appendFrom, int appendTo, std::uint64_t recNoLimit) {
  TNTFS_FILES engine;
  Internals(engine).FRecNoLimit = recNoLimit;
  RecordSink sink(engine);
  const PMFT_RECORD root = sink.AddRoot(u"/data");
  std::vector<PMFT_RECORD> made;
  for (int i = 0; i < kEntries; ++i) {
    const Entry& entry = kTree[i];
    PMFT_RECORD record = NewMFTRecord();
    SetRecordName(*record, entry.name);
    if (entry.folder) record->FileRecFlags = kRecordIsFolder;  // as the folder walker sets it
    const PMFT_RECORD parent = entry.parent < 0 ? root : made[static_cast<std::size_t>(entry.parent)];
    if (i >= appendFrom && i < appendTo) {
      const auto parentPosition = static_cast<std::uint32_t>(entry.parent + 1);
      EXPECT_EQ(sink.Append(record, entry.folder, parentPosition), static_cast<std::uint32_t>(i + 1));
    } else if (entry.folder) {
      sink.AddFolder(record, parent);
    } else {
      sink.AddFile(record, parent);
    }
    made.push_back(record);
  }
  sink.NumberAppended();

  Result result;
  for (const PMFT_RECORD record : engine.FFileList) {
    std::int64_t parentPosition = -1;
    for (std::size_t p = 0; p < engine.FFileList.size(); ++p) {
      if (engine.FFileList[p] == record->ParentMFTRec) parentPosition = static_cast<std::int64_t>(p);
    }
    result.records.push_back({record->RecNo, record->ParentRec, parentPosition, IsFolder(*record),
                              std::u16string(RecordName(*record))});
  }
  for (std::uint64_t recNo = 0; recNo < 40; ++recNo) {
    result.fileIndex.push_back(engine.FindFileListIndex(recNo));
    result.dirIndex.push_back(engine.SearchDirRec(recNo));
  }
  return result;
}

TEST(RecordSink, NumbersLinksAndIndexesFromTheRoot) {
  const Result added = Feed(0, 0, TNTFS_FILES::kMaxIndexedRecNo);
  ASSERT_EQ(added.records.size(), 1u + kEntries);
  EXPECT_EQ(added.records[0], (Placed{5, 0, -1, true, u"/data"}));
  EXPECT_EQ(added.records[1], (Placed{24, 5, 0, true, u"a"}));
  EXPECT_EQ(added.records[6], (Placed{29, 28, 5, false, u"z"}));  // z in c (28) in a
  EXPECT_EQ(added.fileIndex[5], 0);
  EXPECT_EQ(added.fileIndex[29], 6);
  EXPECT_EQ(added.dirIndex[28], 3);  // folders: the root, a, b, c, d
  EXPECT_EQ(added.dirIndex[29], -1);
}

TEST(RecordSink, AppendingGivesTheSameRecordsAsAddingHoweverMixed) {
  // A limit inside the numbers too: numbers at or above it are never indexed.
  for (const std::uint64_t limit : {std::uint64_t{TNTFS_FILES::kMaxIndexedRecNo}, std::uint64_t{28}}) {
    const Result added = Feed(0, 0, limit);
    const struct {
      int from, to;
    } appended[] = {{0, kEntries}, {0, 3}, {3, kEntries}, {2, 5}, {5, 6}};
    for (const auto& range : appended) {
      SCOPED_TRACE("limit " + std::to_string(limit) + ", appended " + std::to_string(range.from) + " to " +
                   std::to_string(range.to));
      EXPECT_EQ(Feed(range.from, range.to, limit), added);
    }
  }
}

// A scan's worth of entries appended at once, after records the indexes already hold:
// the indexes grow by many pages, shared among threads, and keep what they held.
TEST(RecordSink, IndexesEveryRecordOfALargeAppend) {
  TNTFS_FILES engine;
  Internals(engine).FRecNoLimit = TNTFS_FILES::kMaxIndexedRecNo;
  RecordSink sink(engine);
  const PMFT_RECORD root = sink.AddRoot(u"/data");
  sink.AddFile(NewMFTRecord(), sink.AddFolder(NewMFTRecord(), root));
  constexpr std::uint32_t kAppended = 200'000;  // a few numbering threads' worth
  for (std::uint32_t i = 0; i < kAppended; ++i) {
    const bool folder = i % 1000 == 0;
    PMFT_RECORD record = NewMFTRecord();
    if (folder) record->FileRecFlags = kRecordIsFolder;
    sink.Append(record, folder, 0);
  }
  sink.NumberAppended();
  ASSERT_EQ(engine.FFileList.size(), 3u + kAppended);
  std::size_t wrongFiles = 0, wrongFolders = 0;
  std::int32_t folderPosition = 0;
  for (std::size_t position = 0; position < engine.FFileList.size(); ++position) {
    const TMFT_RECORD& record = *engine.FFileList[position];
    wrongFiles += engine.FindFileListIndex(record.RecNo) != static_cast<std::int32_t>(position);
    wrongFolders += engine.SearchDirRec(record.RecNo) != (IsFolder(record) ? folderPosition++ : -1);
  }
  EXPECT_EQ(wrongFiles, 0u);
  EXPECT_EQ(wrongFolders, 0u);
}

TEST(RecordSink, ALongRootHangsBelowItsLeadingParts) {
  TNTFS_FILES engine;
  RecordSink sink(engine);
  const std::u16string_view parts[] = {u"/first", u"second", u"root"};
  const PMFT_RECORD root = sink.AddRoot(parts, 45000.5);
  const PMFT_RECORD file = sink.AddFile(NewMFTRecord(), root);
  ASSERT_EQ(engine.FFileList.size(), 4u);
  const PMFT_RECORD first = engine.FFileList[0];
  const PMFT_RECORD second = engine.FFileList[1];
  EXPECT_EQ(FieldValue(first->RecNo), 6u);
  EXPECT_EQ(FieldValue(second->RecNo), 7u);
  EXPECT_EQ(FieldValue(root->RecNo), 5u);
  EXPECT_EQ(FieldValue(file->RecNo), 24u);
  EXPECT_EQ(FieldValue(first->ParentMFTRec), nullptr);
  EXPECT_EQ(FieldValue(second->ParentMFTRec), first);
  EXPECT_EQ(FieldValue(root->ParentMFTRec), second);
  EXPECT_EQ(FieldValue(root->ModifiedDate), 45000.5);
  EXPECT_EQ(FieldValue(second->ModifiedDate), 0.0);
  EXPECT_EQ(engine.FDirList.size(), 3u);
  EXPECT_EQ(engine.SearchDirRec(5), 2);
}

}  // namespace
}  // namespace veltrum::scan
