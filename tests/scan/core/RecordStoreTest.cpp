// The record store: list insertion, indexes by record number and their limits.
#include <gtest/gtest.h>

#include "scan/NtfsFiles.h"
#include "scan/ScanError.h"
#include "tests/scan/support/EngineInternals.h"

namespace veltrum::scan {
namespace {

PMFT_RECORD Record(std::uint64_t recNo, std::uint64_t base = 0) {
  PMFT_RECORD record = NewMFTRecord();
  record->RecNo = recNo;
  record->BaseFileRec = base;
  return record;
}

TEST(RecordStore, IndexGrowsAndFirstRecordKeepsItsNumber) {
  TNTFS_FILES engine;
  Internals(engine).FFileListIndex.assign(100, 0);
  const PMFT_RECORD first = Record(50000);
  EXPECT_TRUE(engine.AddToFileList(first));
  EXPECT_EQ(Internals(engine).FFileListIndex.size(), 60000u);
  EXPECT_FALSE(engine.AddToFileList(Record(50000)));
  EXPECT_EQ(engine.FindFileListIndex(50000), 0);
  EXPECT_EQ(engine.FFileList.size(), 2u);  // the second stays in the list, unindexed
  // Extension-built records are never indexed.
  EXPECT_FALSE(engine.AddToFileList(Record(7, 0x0001000000000009)));
  EXPECT_EQ(engine.FindFileListIndex(7), -1);
  EXPECT_EQ(engine.ProgressFileCount(), 3);
}

TEST(RecordStore, LookupsOutsideTheIndexAnswerMinusOne) {
  TNTFS_FILES engine;
  const PMFT_RECORD folder = Record(5);
  engine.AddToFileList(folder);
  engine.AddToDirList(folder);
  EXPECT_EQ(engine.SearchDirRec(5), 0);
  EXPECT_EQ(engine.SearchDirRec(6), -1);
  EXPECT_EQ(engine.SearchDirRec(Internals(engine).FDirListIndex.size()), -1);
  EXPECT_EQ(engine.SearchDirRec(~0ull), -1);
  EXPECT_EQ(engine.FindFileListIndex(1ull << 47), -1);
  EXPECT_EQ(engine.ProgressDirCount(), 1);
}

TEST(RecordStore, NumbersBeyondTheLimitAreNeverIndexed) {
  TNTFS_FILES engine;
  Internals(engine).FRecNoLimit = 1000;
  EXPECT_TRUE(engine.AddToFileList(Record(999)));
  EXPECT_EQ(Internals(engine).FFileListIndex.size(), 1000u);  // grown only up to the limit
  EXPECT_FALSE(engine.AddToFileList(Record(1000)));
  EXPECT_FALSE(engine.AddToFileList(Record((1ull << 48) - 1)));
  engine.AddToDirList(Record(1ull << 40));
  EXPECT_LE(Internals(engine).FDirListIndex.size(), 1000u);
  EXPECT_EQ(engine.SearchDirRec(1ull << 40), -1);
  EXPECT_EQ(engine.FFileList.size(), 3u);  // every record is still owned
  // The folder list owns nothing: free the folder record that is only there.
  DisposeMFTRecord(engine.FDirList.back());
  engine.FDirList.clear();
}

TEST(RecordStore, ErrorMessageIsCutAtACharacterBoundary) {
  TNTFS_FILES engine;
  engine.SetErrorMessage(std::string(300, 'x'));
  EXPECT_EQ(engine.ErrorMEssage.English().size(), 255u);
  // 254 ASCII bytes then a two-byte character: cutting at 255 would split it.
  engine.SetErrorMessage(std::string(254, 'x') + "\xC3\xA9" + "tail");
  EXPECT_EQ(engine.ErrorMEssage.English(), std::string(254, 'x'));
  engine.SetErrorMessage("short");
  EXPECT_EQ(engine.ErrorMEssage.English(), "short");
}

// A failure reaches the window as words it can look up: a scan's own message keeps its
// template and arguments, running out of memory is said in words, any other exception's
// text is looked up whole.
TEST(RecordStore, FailuresKeepTheWordsTheCatalogueHolds) {
  struct Case {
    std::exception_ptr failure;
    std::string singular, english;
  };
  const Case cases[] = {
      {std::make_exception_ptr(EScanError(platform::Said("Cannot scan %1: %2").Text(std::string("'/gone'")).Text(std::string("No such file")))),
       "Cannot scan %1: %2", "Cannot scan '/gone': No such file"},
      {std::make_exception_ptr(std::bad_alloc()), "Out of memory", "Out of memory"},
      {std::make_exception_ptr(EScanError(std::string("made while running"))), "made while running",
       "made while running"},
      {std::make_exception_ptr(std::runtime_error("any other")), "any other", "any other"},
  };
  for (const Case& c : cases) {
    try {
      std::rethrow_exception(c.failure);
    } catch (const std::exception& error) {
      const platform::TMessageText message = FailureMessage(error);
      EXPECT_EQ(message.Singular(), c.singular);
      EXPECT_EQ(message.English(), c.english);
    }
  }
}

TEST(RecordStore, FreeAllRecordsEmptiesTheStore) {
  TNTFS_FILES engine;
  PMFT_RECORD folder = Record(5);
  SetRecordName(*folder, u"root");
  folder->Children = new TRecordList;
  engine.AddToFileList(folder);
  engine.AddToDirList(folder);
  Internals(engine).FExFileList[5] = folder;
  Internals(engine).FBaseFileList.emplace(5, folder);
  Internals(engine).FFreemeList.push_back(NewMFTRecord());
  engine.FreeAllRecords();
  EXPECT_TRUE(engine.FFileList.empty());
  EXPECT_TRUE(engine.FDirList.empty());
  EXPECT_TRUE(Internals(engine).FExFileList.empty());
  EXPECT_TRUE(Internals(engine).FBaseFileList.empty());
  EXPECT_TRUE(Internals(engine).FFreemeList.empty());
  EXPECT_EQ(engine.ProgressFileCount(), 0);
}

}  // namespace
}  // namespace veltrum::scan
