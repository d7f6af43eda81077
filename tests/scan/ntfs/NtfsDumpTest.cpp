// MFT dumps: writing one from an image, reading it back, the older and missing trailers,
// and damaged dump files.
#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <random>

#include <gtest/gtest.h>

#include "platform/pure/FileNames.h"
#include "scan/MftDumpFile.h"
#include "scan/NtfsFiles.h"
#include "tests/scan/ntfs/EngineEntries.h"
#include "tests/scan/ntfs/NtfsTestImages.h"
#include "tests/scan/support/EngineInternals.h"
#include "tests/scan/support/TableLosses.h"
#include "tests/support/FileContents.h"
#include "tests/support/MessageTexts.h"

namespace veltrum::testing {
namespace {

using scan::EScanError;
using scan::TDumpSource;
using scan::TNTFS_FILES;
using scan::TVolumeSource;

struct Dumped {
  std::string Path;
  std::uint64_t TableBytes = 0;
  scan::TNTFS_VOLUME_DATA_BUFFER VolData{};
  std::map<std::string, EngineEntry> Live;
};

// Dumps an image once (per image path) and scans the image itself for comparison.
const Dumped& DumpOf(const std::string& image, bool useExtents = true) {
  static std::map<std::pair<std::string, bool>, Dumped> cache;
  auto it = cache.find({image, useExtents});
  if (it != cache.end()) return it->second;
  Dumped d;
  d.Path = image + (useExtents ? ".mft" : ".runs.mft");
  TNTFS_FILES engine(TVolumeSource{image, u"/mnt/x", 0}, false);
  d.TableBytes = engine.GetMFTRecord()->FileSize;
  d.VolData = Internals(engine).FVolData;
  {
    std::ofstream out(d.Path, std::ios::binary | std::ios::trunc);
    engine.SaveFileToStream(engine.GetMFTRecord(), out, useExtents);
  }
  TNTFS_FILES live(TVolumeSource{image, u"/mnt/x", 0}, false);
  live.ProcessMFTRecords(true);
  live.CalculateDirSizes(true);
  d.Live = EngineEntries(live);
  return cache.emplace(std::make_pair(image, useExtents), d).first->second;
}

std::unique_ptr<TNTFS_FILES> ScanDump(const std::string& path) {
  auto engine = std::make_unique<TNTFS_FILES>(TDumpSource{path}, false);
  engine->ProcessMFTRecords(true);
  engine->CalculateDirSizes(true);
  return engine;
}

TEST(MftDump, RoundTripGivesTheLiveRecords) {
  const Dumped& d = DumpOf(RichNtfsImage().Path);
  std::string bytes = ReadFile(d.Path);
  ASSERT_EQ(bytes.size(), d.TableBytes + 105);
  EXPECT_EQ(bytes.substr(d.TableBytes, 8), "VOLDATA2");
  EXPECT_EQ(std::memcmp(bytes.data() + d.TableBytes + 8, &d.VolData, 96), 0);
  EXPECT_EQ(bytes.back(), '\0') << "a dump made here stores no drive letter";
  // The table bytes are the volume's, update sequences and all.
  EXPECT_EQ(bytes.substr(0, d.TableBytes), RunCommand("icat " + Quote(RichNtfsImage().Path) + " 0"));

  auto engine = ScanDump(d.Path);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  EXPECT_EQ(EnglishTexts(engine->Warnings), std::vector<std::string>{});
  EXPECT_TRUE(Internals(*engine).Dump().VolumeDataTrailer);
  EXPECT_EQ(Internals(*engine).FRootName, engine->FSource);
  EXPECT_EQ(EngineEntries(*engine), d.Live);
}

TEST(MftDump, FragmentedTableDumpsInExtentOrder) {
  for (bool extents : {true, false}) {
    const Dumped& d = DumpOf(FragmentedMftImage(), extents);
    std::string bytes = ReadFile(d.Path);
    ASSERT_EQ(bytes.size(), d.TableBytes + 105);
    EXPECT_EQ(bytes.substr(0, d.TableBytes), RunCommand("icat " + Quote(FragmentedMftImage()) + " 0"));
    const auto engine = ScanDump(d.Path);
    EXPECT_EQ(EnglishTexts(engine->Warnings), std::vector<std::string>{});
    EXPECT_EQ(EngineEntries(*engine), d.Live);
  }
}

TEST(MftDump, ProgressReportsBytes) {
  TNTFS_FILES engine(TVolumeSource{RichNtfsImage().Path, u"/x", 0}, false);
  const std::int64_t total = std::int64_t(engine.GetMFTRecord()->FileSize);
  std::vector<std::array<std::int64_t, 3>> reports;
  engine.OnProgress = [&](std::int32_t, std::int32_t percent, std::int64_t done, std::int64_t all) {
    reports.push_back({percent, done, all});
  };
  std::ostringstream out;
  engine.SaveFileToStream(engine.GetMFTRecord(), out, true);
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports.front(), (std::array<std::int64_t, 3>{0, 0, total}));
  EXPECT_EQ(reports.back(), (std::array<std::int64_t, 3>{100, total, total}));
}

TEST(MftDump, OldTrailerAndWindowsLetters) {
  const Dumped& d = DumpOf(RichNtfsImage().Path);
  std::string bytes = ReadFile(d.Path);
  std::string table = bytes.substr(0, d.TableBytes);
  std::string volData = bytes.substr(d.TableBytes + 8, 96);

  std::string old = TestTempFolder() + "/old.mft";
  WriteFile(old, table + "VOLDATA" + volData);
  auto fromOld = ScanDump(old);
  EXPECT_TRUE(Internals(*fromOld).Dump().VolumeDataTrailer);
  EXPECT_EQ(Internals(*fromOld).FDriveLetter, u'C');
  EXPECT_EQ(scan::RecordName(*fromOld->FDirList[fromOld->SearchDirRec(5)]), u"C:");

  std::string windows = TestTempFolder() + "/windows.mft";
  WriteFile(windows, table + "VOLDATA2" + volData + "D");
  auto fromWindows = ScanDump(windows);
  EXPECT_EQ(Internals(*fromWindows).Dump().TrailerDriveLetter, u'D');
  EXPECT_EQ(scan::RecordName(*fromWindows->FDirList[fromWindows->SearchDirRec(5)]), u"D:");
  EXPECT_EQ(scan::GetFullPath(fromWindows->FFileList[fromWindows->FindFileListIndex(RichNtfsImage().Large)]),
            u"D:/Docs/large.bin");

  // A dump made of drive "d:" names the same drive.
  WriteFile(windows, table + "VOLDATA2" + volData + "d");
  fromWindows = ScanDump(windows);
  EXPECT_EQ(Internals(*fromWindows).FDriveLetter, u'D');
  EXPECT_EQ(scan::RecordName(*fromWindows->FDirList[fromWindows->SearchDirRec(5)]), u"D:");
}

// A trailer whose values are impossible is damage of the trailer alone: the records are
// read with the defaults of a dump without one, and the user is told.
TEST(MftDump, DamagedTrailerIsReadWithTheDefaults) {
  const Dumped& d = DumpOf(RichNtfsImage().Path);
  const std::string bytes = ReadFile(d.Path);
  const std::string table = bytes.substr(0, d.TableBytes);
  scan::TNTFS_VOLUME_DATA_BUFFER badRecordSize = d.VolData;
  badRecordSize.BytesPerFileRecordSegment = 1000;
  scan::TNTFS_VOLUME_DATA_BUFFER hugeTable = d.VolData;
  hugeTable.MftValidDataLength = std::int64_t(1) << 60;
  for (const auto& volData : {badRecordSize, hugeTable}) {
    const std::string path = TestTempFolder() + "/damaged-trailer.mft";
    WriteFile(path, table + "VOLDATA2" + std::string(reinterpret_cast<const char*>(&volData), 96) + 'D');
    auto engine = ScanDump(path);
    EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
    EXPECT_FALSE(Internals(*engine).Dump().VolumeDataTrailer);
    EXPECT_EQ(Internals(*engine).FVolData.BytesPerFileRecordSegment, 1024u);
    EXPECT_EQ(EnglishTexts(engine->Warnings),
              std::vector<std::string>{"The dump's trailer holds impossible volume data; its records were read as "
                                       "1024-byte records with 4096-byte clusters"});
    EXPECT_EQ(scan::RecordName(*engine->FFileList.front()), platform::DecodeFileName(path));
    EXPECT_EQ(EngineEntries(*engine), d.Live);
  }
}

// Record 0 zeroed or torn (its update sequence no longer matches): the dump is still a
// table, record 0 is counted as damaged and every other record is read.
TEST(MftDump, DamagedFirstRecordLosesOnlyItself) {
  const Dumped& d = DumpOf(RichNtfsImage().Path);
  const std::string bytes = ReadFile(d.Path);
  std::string zeroed = bytes;
  std::fill_n(zeroed.begin(), 1024, '\0');
  std::string torn = bytes;
  torn[510] = char(torn[510] ^ 0x55);  // the first sector's update-sequence tail
  for (const auto& [name, content] : {std::pair{"zeroed", zeroed}, std::pair{"torn", torn}}) {
    SCOPED_TRACE(name);
    const std::string path = TestTempFolder() + "/record0-" + name + ".mft";
    WriteFile(path, content);
    auto engine = ScanDump(path);
    EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
    EXPECT_NE(EnglishTexts(engine->Warnings), std::vector<std::string>{});
    const std::int32_t large = engine->FindFileListIndex(RichNtfsImage().Large);
    ASSERT_GE(large, 0);
    EXPECT_EQ(scan::GetFullPath(engine->FFileList[large]), platform::DecodeFileName(path) + u"/Docs/large.bin");
    const auto named = scan::testing::NamedRecordsOfDump(
        {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()}, *engine);
    EXPECT_EQ(scan::testing::UncountedLosses(named, *engine, scan::testing::CountedRecords(*engine)),
              std::set<std::uint64_t>{});
  }
}

TEST(MftDump, WithoutTrailerDefaultsApplyAndTheRootIsNamedAfterTheDump) {
  const Dumped& d = DumpOf(RichNtfsImage().Path);
  const std::string table = ReadFile(d.Path).substr(0, d.TableBytes);
  std::string path = TestTempFolder() + "/plain.mft";
  WriteFile(path, table);
  auto engine = ScanDump(path);
  EXPECT_FALSE(Internals(*engine).Dump().VolumeDataTrailer);
  EXPECT_EQ(Internals(*engine).FVolData.BytesPerFileRecordSegment, 1024u);
  EXPECT_EQ(Internals(*engine).FVolData.BytesPerCluster, 4096u);
  EXPECT_EQ(engine->NumMFTRecords, std::int32_t(d.TableBytes / 1024));
  EXPECT_FALSE(engine->WasError);
  EXPECT_EQ(scan::RecordName(*engine->FFileList.front()), platform::DecodeFileName(path));
  // A letter byte outside A-Z names no drive either.
  WriteFile(path, table + "VOLDATA2" + ReadFile(d.Path).substr(d.TableBytes + 8, 96) + "3");
  engine = ScanDump(path);
  EXPECT_TRUE(Internals(*engine).Dump().VolumeDataTrailer);
  EXPECT_EQ(scan::RecordName(*engine->FFileList.front()), platform::DecodeFileName(path));
}

// Record 5's bytes in a dump of 1024-byte records; its $FILE_NAME's parent reference.
std::size_t RootParentReferenceOffset(const std::string& table) {
  const std::size_t record = 5 * 1024;
  std::size_t attribute = record + std::uint8_t(table[record + 0x14]) + 256 * std::uint8_t(table[record + 0x15]);
  while (attribute + 0x18 < record + 1024) {
    std::uint32_t type = 0, length = 0;
    std::memcpy(&type, table.data() + attribute, 4);
    std::memcpy(&length, table.data() + attribute + 4, 4);
    if (type == 0xFFFFFFFF || length == 0) break;
    if (type == 0x30) return attribute + std::uint8_t(table[attribute + 0x14]) + 256 * std::uint8_t(table[attribute + 0x15]);
    attribute += length;
  }
  return 0;
}

TEST(MftDump, DamagedRootRecordStillGivesARootNamedAfterTheTarget) {
  const Dumped& d = DumpOf(RichNtfsImage().Path);
  const std::string bytes = ReadFile(d.Path);
  const std::size_t parent = RootParentReferenceOffset(bytes);
  ASSERT_GT(parent, 0u);
  std::string zeroed = bytes;
  std::fill_n(zeroed.begin() + 5 * 1024, 1024, '\0');
  std::string wrongParent = bytes;
  wrongParent[parent] = 7;  // the root's parent reference points at $Boot
  for (const auto& [name, content] : {std::pair{"zeroed", zeroed}, std::pair{"parent", wrongParent}}) {
    SCOPED_TRACE(name);
    const std::string path = TestTempFolder() + "/root-" + name + ".mft";
    WriteFile(path, content);
    auto engine = ScanDump(path);
    EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
    const std::u16string root = platform::DecodeFileName(path);
    EXPECT_EQ(scan::RecordName(*engine->FDirList[engine->SearchDirRec(5)]), root);
    const std::int32_t large = engine->FindFileListIndex(RichNtfsImage().Large);
    ASSERT_GE(large, 0);
    EXPECT_EQ(scan::GetFullPath(engine->FFileList[large]), root + u"/Docs/large.bin");
  }
}

TEST(MftDump, UnusableDumpsFailNamingTheDump) {
  const Dumped& d = DumpOf(RichNtfsImage().Path);
  const std::string bytes = ReadFile(d.Path);
  std::mt19937 random(7);
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = char(random());
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"shorter than a record", std::string(600, 'F')},
      {"random bytes", noise},
      {"no record among the first sixteen", std::string(16 * 1024, '\0') + bytes.substr(16 * 1024)},
  };
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    const std::string path = TestTempFolder() + "/unusable.mft";
    WriteFile(path, content);
    try {
      ScanDump(path);
      ADD_FAILURE() << "accepted";
    } catch (const EScanError& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
}

TEST(MftDump, TableCutShortKeepsTheRecordsBeforeTheCut) {
  const Dumped& d = DumpOf(RichNtfsImage().Path);
  std::string bytes = ReadFile(d.Path);
  std::string trailer = bytes.substr(d.TableBytes);
  std::string cut = TestTempFolder() + "/cut.mft";
  // Cut in the middle of record 1500, keeping the trailer that promises the whole table.
  WriteFile(cut, bytes.substr(0, 1500 * 1024 + 300) + trailer);
  auto engine = ScanDump(cut);
  // A partial result, told as a warning with the exact count of records left out.
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  const std::uint64_t promised = std::uint64_t(d.VolData.MftValidDataLength) / 1024;
  EXPECT_EQ(EnglishTexts(engine->Warnings),
            std::vector<std::string>{"the dump ends after 1500 of " + std::to_string(promised) +
                                     " records; the rest was left out"});
  EXPECT_GE(engine->FindFileListIndex(RichNtfsImage().Large), 0);
  EXPECT_GT(engine->FFileList.size(), 1000u);
}

// A dump that ends before its table does, by its trailer or by its record 0, tells
// where it ends; one that holds records beyond its table before its trailer tells how
// many it left out; one whose trailer states another length than its record 0 is read as
// far as the longer goes and tells so; a whole dump, with or without its trailer, tells
// nothing.
TEST(MftDump, ADumpThatEndsBeforeOrAfterItsTableTellsSo) {
  const Dumped& d = DumpOf(RichNtfsImage().Path);
  const std::string bytes = ReadFile(d.Path);
  const std::string table = bytes.substr(0, d.TableBytes);
  const std::string trailer = bytes.substr(d.TableBytes);
  const std::uint64_t records = d.TableBytes / 1024;
  ASSERT_EQ(std::uint64_t(d.VolData.MftValidDataLength), d.TableBytes) << "record 0 and the trailer agree";
  const auto withValidLength = [&](std::int64_t valid) {
    scan::TNTFS_VOLUME_DATA_BUFFER volume = d.VolData;
    volume.MftValidDataLength = valid;
    return table + "VOLDATA2" + std::string(reinterpret_cast<const char*>(&volume), sizeof volume) + '\0';
  };
  const auto endsAfter = [&](std::uint64_t read) {
    return std::vector<std::string>{"the dump ends after " + std::to_string(read) + " of " + std::to_string(records) +
                                    " records; the rest was left out"};
  };
  const auto disagree = [&](std::uint64_t trailer) {
    return std::vector<std::string>{"the dump's trailer states " + std::to_string(trailer) + " bytes of its table, its "
                                    "record 0 " + std::to_string(d.TableBytes) + " bytes; its records were read as far "
                                    "as the longer goes"};
  };
  const auto beyond = [](std::uint64_t extra, const char* records, const char* were) {
    return std::vector<std::string>{"the dump holds " + std::to_string(extra) + " " + records +
                                    " more than its table states; " + (extra == 1 ? "it" : "they") + " " + were +
                                    " left out"};
  };
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> warnings;
    bool whole = false;  // every record of the table is read
  };
  const Case cases[] = {
      {"whole with its trailer", bytes, {}, true},
      {"whole without a trailer", table, {}, true},
      {"no trailer, cut inside a record", table.substr(0, 13 * 1024 + 300), endsAfter(13)},
      {"no trailer, cut after a record", table.substr(0, 13 * 1024), endsAfter(13)},
      {"valid length 100 bytes short", withValidLength(std::int64_t(d.TableBytes) - 100),
       disagree(d.TableBytes - 100), true},
      {"valid length short of record 0's", withValidLength(1000 * 1024), disagree(1000 * 1024), true},
      {"valid length 0", withValidLength(0), disagree(0), true},
      {"records written twice before the trailer", table + table + trailer, beyond(records, "records", "were"), true},
      {"a part of a record after the table", table + table.substr(0, 300) + trailer, beyond(1, "record", "was"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TestTempFolder() + "/cut-short.mft";
    WriteFile(path, c.content);
    const auto engine = ScanDump(path);
    EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
    EXPECT_EQ(EnglishTexts(engine->Warnings), c.warnings);
    // What lies beyond the table is left out: the table's records are shown as they are.
    if (c.whole) {
      EXPECT_EQ(EngineEntries(*engine), d.Live);
    }
  }
}

TEST(MftDump, DamagedDumpsNeverCrash) {
  const Dumped& d = DumpOf(SmallImage("dump-mutation", {}));
  std::string bytes = ReadFile(d.Path);
  std::mt19937 random(99);
  std::string path = TestTempFolder() + "/damaged.mft";
  // Short files, garbage trailers and trailers with absurd sizes.
  std::vector<std::string> files = {"", "VOLDATA", std::string(50, 'x'), std::string(102, 'V'),
                                    "VOLDATA" + std::string(96, '\xff'), "VOLDATA2" + std::string(97, '\xff'),
                                    "VOLDATA2" + std::string(97, '\0')};
  scan::TNTFS_VOLUME_DATA_BUFFER huge = d.VolData;
  huge.MftValidDataLength = std::int64_t(1) << 60;
  files.push_back(bytes.substr(0, d.TableBytes) + "VOLDATA2" + std::string(reinterpret_cast<char*>(&huge), 96) + '\0');
  huge = d.VolData;
  huge.BytesPerFileRecordSegment = 0;
  files.push_back(bytes.substr(0, d.TableBytes) + "VOLDATA2" + std::string(reinterpret_cast<char*>(&huge), 96) + '\0');
  for (int round = 0; round < 60; ++round) {
    std::string damaged = bytes;
    for (int i = 0; i < 200; ++i) damaged[random() % damaged.size()] = char(random());
    files.push_back(damaged);
  }
  // A few bytes in the headers and first attributes of records that keep their update
  // sequence: names, parents, base references, flags and sizes go wrong one by one.
  for (int round = 0; round < 60; ++round) {
    std::string damaged = bytes;
    for (int i = 0; i < 6; ++i) damaged[(random() % (d.TableBytes / 1024)) * 1024 + 0x10 + random() % 0x1E0] = char(random());
    files.push_back(damaged);
  }
  std::size_t refused = 0;
  for (const std::string& content : files) {
    WriteFile(path, content);
    try {
      auto engine = ScanDump(path);
      EXPECT_TRUE(Internals(*engine).FVolData.BytesPerFileRecordSegment >= 256);
      EXPECT_LE(engine->FFileList.size(), content.size() / 256 + 1);
      // No entry the dump names is lost without a count.
      if (!engine->WasError) {
        const auto named = scan::testing::NamedRecordsOfDump(
            {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()}, *engine);
        EXPECT_EQ(scan::testing::UncountedLosses(named, *engine, scan::testing::CountedRecords(*engine)),
                  std::set<std::uint64_t>{});
      }
    } catch (const EScanError&) {
      ++refused;  // a clear refusal is a sound answer to a damaged dump
    }
  }
  // Too short for a table: refused, never scanned as an empty volume. A trailer with
  // impossible sizes (a table of 2^60 bytes, records of 0 bytes) is read with defaults.
  EXPECT_GE(refused, 7u);
}

// What the dump fuzz target's oracle finds lost without a count in a scan of a dump: the
// entries its records name that the store lacks, and the records they mark in use that
// it neither shows nor counted.
std::set<std::uint64_t> SilentLossesOfDump(const std::string& bytes, TNTFS_FILES& engine) {
  const std::span<const std::uint8_t> dump(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  std::set<std::uint64_t> lost = scan::testing::UncountedLosses(scan::testing::NamedRecordsOfDump(dump, engine), engine,
                                                                scan::testing::CountedRecords(engine));
  const auto records = scan::testing::RecordsOfDump(dump, engine);
  lost.merge(scan::testing::SilentlyLostRecords(engine, records, scan::testing::HeaderInUseBitmap(records, true), true));
  return lost;
}

TEST(MftDump, FallbackRecordsAreWrittenFixedUp) {
  // Runs that stop short of the table: the rest comes record by record; with no runs at
  // all, every record does.
  for (const bool half : {true, false}) {
    SCOPED_TRACE(half ? "half the runs" : "no runs");
    TNTFS_FILES engine(TVolumeSource{FragmentedMftImage(), u"/x", 0}, false);
    scan::TMFT_RECORD& mft = *engine.GetMFTRecord();
    scan::TDataRunArray* runs = mft.DataRuns;  // a packed field: copied before use
    ASSERT_NE(runs, nullptr);
    ASSERT_GT(runs->size(), 4u);
    runs->resize(half ? runs->size() / 2 : 0);
    std::string path = TestTempFolder() + "/fallback.mft";
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      engine.SaveFileToStream(&mft, out, false);
    }
    std::string bytes = ReadFile(path);
    const std::uint64_t tableBytes = mft.FileSize;
    const std::size_t records = tableBytes / 1024;
    ASSERT_EQ(bytes.size(), tableBytes + 105);
    // The last record in use came through the fallback: update-sequence count 0.
    std::size_t last = records;
    while (last-- > 0 && bytes.compare(last * 1024, 4, "FILE") != 0) {}
    ASSERT_GT(last, records / 2);
    EXPECT_EQ(bytes[last * 1024 + 6], 0);
    EXPECT_EQ(bytes[last * 1024 + 7], 0);
    const auto scanned = ScanDump(path);
    EXPECT_EQ(EngineEntries(*scanned), DumpOf(FragmentedMftImage()).Live);
    // Read whole (records the volume did not hand out are zeros, told as such), it holds
    // nothing the fuzz target's oracle takes for lost.
    EXPECT_EQ(SilentLossesOfDump(bytes, *scanned), std::set<std::uint64_t>{});
  }
}

TEST(MftDump, WriteAndReadFailuresEndTheDump) {
  TNTFS_FILES engine(TVolumeSource{RichNtfsImage().Path, u"/x", 0}, false);
  {
    std::ofstream full("/dev/full", std::ios::binary);
    if (!full) GTEST_SKIP() << "no /dev/full";
    EXPECT_THROW(engine.SaveFileToStream(engine.GetMFTRecord(), full, true), EScanError);
  }
  // The volume shrinks under the writer: it stops with an error and writes no trailer.
  std::string copy = TestTempFolder() + "/shrinking.img";
  RunCommand("cp " + Quote(RichNtfsImage().Path) + " " + Quote(copy));
  TNTFS_FILES shrinking(TVolumeSource{copy, u"/x", 0}, false);
  const std::uint64_t cutAt = Internals(shrinking).Volume().Extents.front().LCN * 4096 + 100 * 1024;
  RunCommand("truncate -s " + std::to_string(cutAt) + " " + Quote(copy));
  std::ostringstream out;
  EXPECT_THROW(shrinking.SaveFileToStream(shrinking.GetMFTRecord(), out, true), EScanError);
  EXPECT_EQ(out.str().size(), 100u * 1024);
}

TEST(MftDump, MissingDumpFails) {
  EXPECT_THROW(TNTFS_FILES(TDumpSource{TestTempFolder() + "/none.mft"}, false), EScanError);
}

}  // namespace
}  // namespace veltrum::testing
