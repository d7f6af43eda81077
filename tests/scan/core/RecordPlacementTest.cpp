// Placing decoded table records: the root, parent placeholders, reserved records,
// further names, and parents that can not exist.
#include <algorithm>

#include <gtest/gtest.h>

#include "scan/NtfsFiles.h"
#include "scan/UpcaseTable.h"
#include "tests/scan/core/TestRecords.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/scan/support/EngineInternals.h"

namespace veltrum::scan {
namespace {

using namespace veltrum::scan::testing;

std::vector<std::uint8_t> FolderRecord(std::uint64_t parent, std::u16string_view name) {
  return RecordBuilder().InUse().Folder().FileName(FileReference(parent), name).Build();
}

std::vector<std::uint8_t> FileRecord(std::uint64_t parent, std::u16string_view name, std::uint64_t size = 100) {
  return RecordBuilder().InUse().FileName(FileReference(parent), name).ResidentData(static_cast<std::uint32_t>(size)).Build();
}

class Placement : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultUpcaseTable();
    Internals(*engine).FRootName = u"/mnt/volume";
  }
  std::unique_ptr<TNTFS_FILES> engine = MakeTableEngine();
};

TEST_F(Placement, FirstRecordMakesTheRootPlaceholderWhichRecordFiveFills) {
  ASSERT_TRUE(DecodeAndPlace(*engine, FileRecord(5, u"$MFT"), 0));
  ASSERT_EQ(engine->FFileList.size(), 2u);
  const PMFT_RECORD root = engine->FFileList[0];
  EXPECT_EQ(FieldValue(root->RecNo), 5u);
  EXPECT_EQ(FieldValue(root->Filename), nullptr);
  EXPECT_EQ(engine->SearchDirRec(5), 0);
  EXPECT_EQ(FieldValue(engine->FFileList[1]->ParentMFTRec), root);
  ASSERT_TRUE(DecodeAndPlace(*engine, FolderRecord(5, u"."), 5));
  EXPECT_EQ(engine->FFileList[0], root);  // filled in place
  EXPECT_EQ(RecordName(*root), u"/mnt/volume");
  EXPECT_EQ(FieldValue(root->ParentMFTRec), nullptr);
  EXPECT_EQ(FieldValue(root->FileRecFlags), 3);
  // A Windows dump without a root path names it after its drive letter.
  auto dump = MakeTableEngine();
  Internals(*dump).FDriveLetter = u'D';
  DecodeAndPlace(*dump, FileRecord(5, u"$MFT"), 0);
  DecodeAndPlace(*dump, FolderRecord(5, u"."), 5);
  EXPECT_EQ(RecordName(*dump->FFileList[0]), u"D:");
}

TEST_F(Placement, RootPlacedBeforeAnyChildKeepsItsName) {
  ASSERT_TRUE(DecodeAndPlace(*engine, FolderRecord(5, u"."), 5));
  ASSERT_EQ(engine->FFileList.size(), 1u);
  EXPECT_EQ(RecordName(*engine->FFileList[0]), u".");
}

TEST_F(Placement, ReservedRecordsNeedAParent) {
  struct Case {
    std::vector<std::uint8_t> raw;
    std::uint64_t recNo;
    bool kept;
  };
  const Case cases[] = {
      {RecordBuilder().InUse().ResidentData(5).Build(), 12, false},     // no name, no parent
      {FileRecord(11, u"$Quota"), 12, true},                            // with parent 11
      {RecordBuilder().InUse().ResidentData(5).Build(), 30, true},      // ordinary numbers may lack a parent
      {RecordBuilder().FileName(FileReference(5), u"gone").Build(), 31, false},  // not in use
  };
  for (const Case& c : cases) {
    auto fresh = MakeTableEngine();
    DecodeAndPlace(*fresh, c.raw, c.recNo);
    EXPECT_EQ(!EntriesOf(*fresh, c.recNo).empty(), c.kept) << c.recNo;
  }
}

TEST_F(Placement, SecondFolderForANumberIsDropped) {
  DecodeAndPlace(*engine, FolderRecord(5, u"."), 5);
  ASSERT_TRUE(DecodeAndPlace(*engine, FolderRecord(5, u"docs"), 40));
  DecodeAndPlace(*engine, FolderRecord(5, u"other"), 40);
  const auto entries = EntriesOf(*engine, 40);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(RecordName(*entries[0]), u"docs");
}

TEST_F(Placement, FurtherNamesBecomeUncountedEntries) {
  DecodeAndPlace(*engine, FileRecord(5, u"$MFT"), 0);
  DecodeAndPlace(*engine, FolderRecord(5, u"."), 5);
  DecodeAndPlace(*engine, FolderRecord(5, u"A"), 40);
  DecodeAndPlace(*engine, FolderRecord(5, u"B"), 41);
  DecodeAndPlace(*engine, FolderRecord(5, u"C"), 42);
  ASSERT_TRUE(DecodeAndPlace(*engine,
                             RecordBuilder()
                                 .InUse()
                                 .FileName(FileReference(40), u"f.txt")
                                 .FileName(FileReference(41), u"f.txt")
                                 .FileName(FileReference(42), u"g.txt")
                                 .ResidentData(50)
                                 .Build(),
                             100));
  const auto entries = EntriesOf(*engine, 100);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_FALSE(FieldValue(entries[0]->DoNotCountFlag));
  EXPECT_EQ(static_cast<std::size_t>(engine->FindFileListIndex(100)), engine->FFileList.size() - 3);
  EXPECT_TRUE(FieldValue(entries[1]->DoNotCountFlag));
  EXPECT_TRUE(FieldValue(entries[2]->DoNotCountFlag));
  EXPECT_EQ(GetFullPath(entries[1]), u"/mnt/volume/B/f.txt");
  EXPECT_EQ(GetFullPath(entries[2]), u"/mnt/volume/C/g.txt");
  // The copies decoded for the further names are those entries: no shell is left over.
  EXPECT_TRUE(Internals(*engine).FFreemeList.empty());
  engine->FreeRecordsToDispose();
  EXPECT_EQ(RecordName(*entries[2]), u"g.txt");
}

TEST_F(Placement, CopyNamingTheEntryItselfMakesItCount) {
  DecodeAndPlace(*engine, FolderRecord(5, u"."), 5);
  // An entry still without size waits in the dictionary for later records.
  PMFT_RECORD waiting = NewMFTRecord();
  waiting->RecNo = 100;
  waiting->ParentRec = 5;
  waiting->FileRecFlags = 1;
  SetRecordName(*waiting, u"same.txt");
  bool disposeLater = false;
  ASSERT_TRUE(engine->AddMFTRecord(waiting, 100, false, disposeLater));
  DisposeMFTRecord(waiting);
  const PMFT_RECORD entry = EntriesOf(*engine, 100).at(0);
  entry->DoNotCountFlag = true;
  const auto copyNamed = [](std::u16string_view name) {
    PMFT_RECORD copy = NewMFTRecord();
    copy->RecNo = 100;
    copy->ParentRec = FileReference(5, 9);  // the same folder under another sequence number
    copy->FileRecFlags = 1;
    copy->DoNotCountFlag = true;
    SetRecordName(*copy, name);
    return copy;
  };
  // A name that differs in case alone is a name of its own: an entry of its own.
  PMFT_RECORD other = copyNamed(u"SAME.TXT");
  EXPECT_TRUE(engine->AddMFTRecord(other, 100, true, disposeLater));
  EXPECT_TRUE(FieldValue(entry->DoNotCountFlag));
  EXPECT_EQ(EntriesOf(*engine, 100).size(), 2u);
  DisposeMFTRecord(other);
  PMFT_RECORD copy = copyNamed(u"same.txt");
  EXPECT_FALSE(engine->AddMFTRecord(copy, 100, true, disposeLater));
  EXPECT_FALSE(FieldValue(entry->DoNotCountFlag));
  EXPECT_EQ(EntriesOf(*engine, 100).size(), 2u);
  FreeMFTRecordData(copy);
  DisposeMFTRecord(copy);
}

TEST_F(Placement, UnknownParentsBecomeOrphans) {
  DecodeAndPlace(*engine, FolderRecord(5, u"."), 5);
  // A parent never seen: a placeholder that RemoveOrphans frees with its child.
  ASSERT_TRUE(DecodeAndPlace(*engine, FileRecord(500, u"lost.txt"), 60));
  EXPECT_GE(engine->SearchDirRec(500), 0);
  // A parent number far beyond the table: no placeholder, no index growth.
  ASSERT_TRUE(DecodeAndPlace(*engine, FileRecord((1ull << 48) - 1, u"far.txt"), 61));
  ASSERT_TRUE(DecodeAndPlace(*engine, FolderRecord(1000, u"edge"), 62));
  EXPECT_EQ(Internals(*engine).FDirListIndex.size(), 1000u);
  EXPECT_EQ(Internals(*engine).FFileListIndex.size(), 1000u);
  EXPECT_EQ(FieldValue(EntriesOf(*engine, 61).at(0)->ParentMFTRec), nullptr);
  ASSERT_TRUE(DecodeAndPlace(*engine, FileRecord(5, u"kept.txt"), 63));
  engine->RemoveOrphans();
  EXPECT_TRUE(EntriesOf(*engine, 60).empty());
  EXPECT_TRUE(EntriesOf(*engine, 61).empty());
  EXPECT_TRUE(EntriesOf(*engine, 62).empty());
  EXPECT_TRUE(EntriesOf(*engine, 500).empty());
  EXPECT_EQ(EntriesOf(*engine, 63).size(), 1u);
  EXPECT_EQ(engine->FDirList[engine->SearchDirRec(500)], nullptr);
  for (const auto& [key, record] : Internals(*engine).FExFileList) EXPECT_NE(record, nullptr);
}

TEST_F(Placement, FolderNamedInAnExtensionRecordKeepsItsFiles) {
  // A folder whose attributes overflow: its base record (60) is the folder, its name
  // sits in extension record 61 or, deferred to the second pass, 59.
  for (const std::uint64_t extension : {61u, 59u}) {
    auto fresh = MakeTableEngine();
    Internals(*fresh).FRootName = u"/mnt/volume";
    DecodeAndPlace(*fresh, FileRecord(5, u"$MFT"), 0);
    DecodeAndPlace(*fresh, FolderRecord(5, u"."), 5);
    DecodeAndPlace(*fresh, FileRecord(60, u"early.txt"), 40);  // before its folder: a placeholder
    const std::vector<std::uint8_t> name = RecordBuilder()
                                               .InUse()
                                               .BaseRecord(FileReference(60))
                                               .FileName(FileReference(5), u"big folder")
                                               .FileName(FileReference(5), u"BIGFOL~1", kDosNamespace)
                                               .Build();
    if (extension < 60) DecodeAndPlace(*fresh, name, extension);
    DecodeAndPlace(*fresh,
                   RecordBuilder().InUse().Folder().AttributeList({{0x30, FileReference(extension)}}).Build(), 60);
    if (extension > 60) DecodeAndPlace(*fresh, name, extension);
    DecodeAndPlace(*fresh, FileRecord(60, u"late.txt"), 100);
    fresh->ProcessOutOfSequenceRecords();
    fresh->RemoveOrphans();
    fresh->CalculateDirSizes(true);
    SCOPED_TRACE(extension);
    const auto folders = EntriesOf(*fresh, 60);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(GetFullPath(folders[0]), u"/mnt/volume/big folder");
    EXPECT_EQ(GetFullPath(EntriesOf(*fresh, 40).at(0)), u"/mnt/volume/big folder/early.txt");
    EXPECT_EQ(GetFullPath(EntriesOf(*fresh, 100).at(0)), u"/mnt/volume/big folder/late.txt");
    EXPECT_EQ(FieldValue(folders[0]->SubFoldersNumFiles), 2);
  }
}

// A folder hangs its subtree below one name: a second long name, in its base record or
// in an extension record, in its own folder or another, before its own or after, is
// damage of the record that holds it, and never moves or repeats the folder.
TEST_F(Placement, AFolderHasOneNameWhereverItsNamesLie) {
  const auto extension = [](std::initializer_list<std::pair<std::uint64_t, std::u16string_view>> names) {
    RecordBuilder record;
    record.InUse().BaseRecord(FileReference(60));
    for (const auto& [folder, name] : names) record.FileName(FileReference(folder), name);
    return record.Build();
  };
  const std::uint64_t time = FileTime(2024, 1, 2);
  const auto folder = [&] { return RecordBuilder().InUse().Folder().StandardInformation(time, time, time, 0x10); };
  const auto listed = [&](std::u16string_view name) {
    RecordBuilder record = folder();
    record.AttributeList({{0x10, FileReference(60)}, {0x30, FileReference(60)}, {0x30, FileReference(61)}});
    if (!name.empty()) record.FileName(FileReference(5), name);
    return record.Build();
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> base, extension;
    std::uint64_t damaged;     // the record told
    std::u16string path;       // where the folder stays
  };
  const Case cases[] = {
      {"names in two folders, in the base record",
       folder().FileName(FileReference(5), u"a").FileName(FileReference(41), u"b").Build(), {},
       60, u"/mnt/volume/a"},
      {"two names in its folder, in the base record",
       folder().FileName(FileReference(5), u"b").FileName(FileReference(5), u"a").Build(), {},
       60, u"/mnt/volume/b"},
      {"two names in an extension record", listed(u""), extension({{5, u"a"}, {41, u"b"}}), 61, u"/mnt/volume/a"},
      {"a name in the base record, another in an extension record", listed(u"a"), extension({{5, u"b"}}), 61,
       u"/mnt/volume/a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto fresh = MakeTableEngine();
    Internals(*fresh).FRootName = u"/mnt/volume";
    DecodeAndPlace(*fresh, FileRecord(5, u"$MFT"), 0);
    DecodeAndPlace(*fresh, FolderRecord(5, u"."), 5);
    DecodeAndPlace(*fresh, FolderRecord(5, u"other"), 41);
    DecodeAndPlace(*fresh, c.base, 60);
    if (!c.extension.empty()) DecodeAndPlace(*fresh, c.extension, 61);
    DecodeAndPlace(*fresh, FileRecord(60, u"inside.txt"), 100);
    fresh->RemoveOrphans();
    std::vector<std::uint64_t> folderRecords;  // the other records here lack their standard information
    for (const std::uint64_t n : fresh->DamagedRecords())
      if (n == 60 || n == 61) folderRecords.push_back(n);
    EXPECT_EQ(folderRecords, std::vector<std::uint64_t>{c.damaged});
    const auto folders = EntriesOf(*fresh, 60);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(GetFullPath(folders[0]), c.path);
    EXPECT_EQ(GetFullPath(EntriesOf(*fresh, 100).at(0)), c.path + u"/inside.txt");
  }
}

TEST_F(Placement, TheRootIsNeverLinkedBelowAnotherFolder) {
  DecodeAndPlace(*engine, FolderRecord(40, u"A"), 41);  // placeholder 40
  DecodeAndPlace(*engine, FolderRecord(41, u"B"), 40);  // fills 40: A <-> B loop
  DecodeAndPlace(*engine, FolderRecord(41, u"."), 5);   // a damaged root naming B
  DecodeAndPlace(*engine, FileRecord(5, u"top.txt"), 70);
  const PMFT_RECORD root = engine->FDirList[engine->SearchDirRec(5)];
  EXPECT_EQ(FieldValue(root->ParentMFTRec), nullptr);
  engine->RemoveOrphans();
  engine->CalculateDirSizes(true);
  EXPECT_EQ(FieldValue(root->SubFoldersNumFiles), 1);
  EXPECT_TRUE(EntriesOf(*engine, 40).empty());
  EXPECT_TRUE(EntriesOf(*engine, 41).empty());
}

// Depth alone is no damage: a chain of 400 folders hangs below the root whole. A loop
// of any length is, however deep it lies: its folders are counted, not shown.
TEST_F(Placement, DeepChainsStayAndLoopsOfAnyLengthAreCounted) {
  engine = MakeTableEngine(4000);
  Internals(*engine).FRootName = u"/mnt/volume";
  const std::uint64_t time = FileTime(2024, 1, 2);
  const auto folder = [&](std::uint64_t parent, std::u16string_view name) {
    return RecordBuilder().InUse().Folder().StandardInformation(time, time, time, 0x10)
        .FileName(FileReference(parent), name).Build();
  };
  const auto file = [&](std::uint64_t parent, std::u16string_view name) {
    return RecordBuilder().InUse().StandardInformation(time, time, time, 0x20)
        .FileName(FileReference(parent), name).ResidentData(10).Build();
  };
  DecodeAndPlace(*engine, folder(5, u"."), 5);
  constexpr std::uint64_t kFirst = 100;
  constexpr std::uint64_t kLevels = 400;
  for (std::uint64_t n = kFirst; n < kFirst + kLevels; ++n)
    DecodeAndPlace(*engine, folder(n == kFirst ? 5 : n - 1, u"d"), n);
  DecodeAndPlace(*engine, file(kFirst + kLevels - 1, u"bottom.txt"), 1000);
  // 300 folders, each naming the next as its folder, the last naming the first.
  constexpr std::uint64_t kLoop = 2000;
  for (std::uint64_t n = kLoop; n < kLoop + 300; ++n)
    DecodeAndPlace(*engine, folder(n == kLoop + 299 ? kLoop : n + 1, u"l"), n);
  DecodeAndPlace(*engine, file(kLoop + 150, u"inloop.txt"), 3000);
  engine->RemoveOrphans();
  engine->CalculateDirSizes(true);
  const PMFT_RECORD root = engine->FDirList[engine->SearchDirRec(5)];
  EXPECT_EQ(FieldValue(root->SubFoldersNumDirs), std::int32_t(kLevels));
  EXPECT_EQ(FieldValue(root->SubFoldersNumFiles), 1);
  ASSERT_EQ(EntriesOf(*engine, 1000).size(), 1u);
  EXPECT_TRUE(EntriesOf(*engine, kLoop).empty());
  EXPECT_TRUE(EntriesOf(*engine, 3000).empty());
  const std::vector<std::uint64_t>& damaged = engine->DamagedRecords();
  EXPECT_TRUE(std::all_of(damaged.begin(), damaged.end(), [](std::uint64_t n) { return n >= kLoop; }))
      << ::testing::PrintToString(damaged);
  EXPECT_FALSE(damaged.empty()) << "the loop is told";
}

// A further name whose folder is a free record is lost with that folder: the record
// that holds the name is told, though its other name is shown.
TEST_F(Placement, ANameInAFreeFolderIsDamageOfTheRecordHoldingIt) {
  const std::uint64_t time = FileTime(2024, 1, 2);
  DecodeAndPlace(*engine, RecordBuilder().InUse().Folder().StandardInformation(time, time, time, 0x10)
                              .FileName(FileReference(5), u".").Build(), 5);
  DecodeAndPlace(*engine, RecordBuilder().InUse().StandardInformation(time, time, time, 0x20)
                              .FileName(FileReference(5), u"shown.txt").FileName(FileReference(70), u"lost.txt")
                              .ResidentData(10).Build(), 60);
  engine->RemoveOrphans();
  engine->CalculateDirSizes(true);
  ASSERT_EQ(EntriesOf(*engine, 60).size(), 1u);
  EXPECT_EQ(engine->DamagedRecords(), std::vector<std::uint64_t>({60, 70}));
}

// An extension record's name in a folder that is no folder (a file, a free record) is
// lost: it is told on its file (the extension record's entries are its base's, and the
// extension record is then left out with it), never on the file it names.
TEST_F(Placement, AnExtensionNameInAFileIsDamageOfTheExtensionRecord) {
  const std::uint64_t time = FileTime(2024, 1, 2);
  for (const std::uint64_t named : {61, 75}) {  // a file; a free record
    SCOPED_TRACE(named);
    auto fresh = MakeTableEngine();
    Internals(*fresh).FRootName = u"/mnt/volume";
    DecodeAndPlace(*fresh, RecordBuilder().InUse().Folder().StandardInformation(time, time, time, 0x10)
                               .FileName(FileReference(5), u".").Build(), 5);
    DecodeAndPlace(*fresh, RecordBuilder().InUse().StandardInformation(time, time, time, 0x20)
                               .FileName(FileReference(5), u"base.txt").ResidentData(10)
                               .AttributeList({{0x30, FileReference(60)}, {0x30, FileReference(90)}}).Build(), 60);
    DecodeAndPlace(*fresh, RecordBuilder().InUse().StandardInformation(time, time, time, 0x20)
                               .FileName(FileReference(5), u"file.txt").ResidentData(10).Build(), 61);
    DecodeAndPlace(*fresh, RecordBuilder().InUse().BaseRecord(FileReference(60))
                               .FileName(FileReference(named), u"link.txt").Build(), 90);
    fresh->ProcessOutOfSequenceRecords();
    fresh->RemoveOrphans();
    fresh->CalculateDirSizes(true);
    const std::vector<std::uint64_t>& damaged = fresh->DamagedRecords();
    EXPECT_NE(std::find(damaged.begin(), damaged.end(), 60), damaged.end()) << ::testing::PrintToString(damaged);
    EXPECT_EQ(std::find(damaged.begin(), damaged.end(), 61), damaged.end()) << ::testing::PrintToString(damaged);
  }
}

}  // namespace
}  // namespace veltrum::scan
