// What the awkward records count for: a further name of a file, a deleted file, a folder
// that could not be read, the folder above it, its "[n files]" grouping record and a
// folder of a folders-only import; and the folder totals agree with what each child
// counts for.
#include <gtest/gtest.h>

#include "scan/NtfsFiles.h"
#include "scan/RecordCounts.h"
#include "tests/scan/core/TestRecords.h"

namespace veltrum::scan {
namespace {

TEST(RecordCounts, AwkwardRecordsCountTheSameInTotalsAndViews) {
  testing::HandBuiltStore t;
  const PMFT_RECORD root = t.root;
  const PMFT_RECORD d = t.Folder(u"d", root);
  const PMFT_RECORD f1 = t.File(u"f1", d, 100, 4096);
  t.File(u"f2", d, 200, 4096);
  const PMFT_RECORD link = t.File(u"link", d, 100, 4096);
  link->DoNotCountFlag = true;
  const PMFT_RECORD gone = t.File(u"gone", d, 50, 4096);
  gone->Deleted = true;
  const PMFT_RECORD unread = t.Folder(u"unread", d);
  unread->FileFlags = kRecordNotRead;
  d->FileFlags = root->FileFlags = kRecordHoldsUnread;
  const PMFT_RECORD sub = t.Folder(u"sub", d);
  t.File(u"g", sub, 10, 4096);
  t.engine.CalculateDirSizes(true);
  TMFT_RECORD group{};
  CopyMFTRecord(d, &group);
  FreeChildren(group);
  SetGroupingTotals(group, *d);

  struct Row {
    const char* what;
    const TMFT_RECORD* record;
    bool foldersOnly;
    TOwnCounts own;
    std::uint64_t shownSize, shownAllocated;
    std::int64_t files;
    bool lowerBound, inSizeMap, inAllocatedMap;
  };
  const Row rows[] = {
      {"file", f1, false, {1, 0, 100, 4096}, 100, 4096, 1, false, true, true},
      {"further name", link, false, {1, 0, 100, 0}, 100, 4096, 1, false, true, false},
      {"deleted file", gone, false, {0, 0, 0, 0}, 50, 4096, 1, false, false, false},
      {"unread folder", unread, false, {0, 1, 0, 0}, 0, 0, 0, true, false, false},
      {"folder above it", d, false, {0, 1, 0, 0}, 410, 12288, 4, true, true, true},
      {"folders-only import", d, true, {0, 0, 0, 0}, 410, 12288, 4, true, true, true},
      {"grouping record", &group, false, {0, 1, 0, 0}, 400, 8192, 3, false, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const TOwnCounts own = OwnCounts(*row.record, row.foldersOnly);
    EXPECT_EQ(own.files, row.own.files);
    EXPECT_EQ(own.dirs, row.own.dirs);
    EXPECT_EQ(own.size, row.own.size);
    EXPECT_EQ(own.allocated, row.own.allocated);
    EXPECT_EQ(ShownSize(*row.record), row.shownSize);
    EXPECT_EQ(ShownAllocated(*row.record), row.shownAllocated);
    EXPECT_EQ(SubtreeFiles(*row.record), row.files);
    EXPECT_EQ(TotalsAreLowerBound(*row.record), row.lowerBound);
    EXPECT_EQ(TakesTreemapSpace(*row.record, SubtreeTotal(*row.record, false), false), row.inSizeMap);
    EXPECT_EQ(TakesTreemapSpace(*row.record, SubtreeTotal(*row.record, true), true), row.inAllocatedMap);
  }

  // The folder's direct totals, and so its grouping record, are what its children count for.
  TOwnCounts direct;
  for (const PMFT_RECORD child : *d->Children) {
    const TOwnCounts own = OwnCounts(*child, false);
    direct.files += own.files;
    direct.dirs += own.dirs;
    direct.size += own.size;
    direct.allocated += own.allocated;
  }
  EXPECT_EQ(FieldValue(d->ThisFolderNumFiles), direct.files);
  EXPECT_EQ(FieldValue(d->ThisFolderNumDirs), direct.dirs);
  EXPECT_EQ(OwnFilesTotal(*d, false), direct.size);
  EXPECT_EQ(OwnFilesTotal(*d, true), direct.allocated);
  EXPECT_EQ(SubtreeTotal(group, false), direct.size);
  EXPECT_EQ(SubtreeTotal(group, true), direct.allocated);
}

}  // namespace
}  // namespace veltrum::scan
