// The table pass over a volume held in memory that records every read: how the table is
// cut into chunks, record-by-record reading, the end of the valid data, torn records,
// failures of the decoder thread, cancellation, the beep when Shift forces
// record-by-record reading, and the cost of a file spread over many records.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "scan/NtfsFiles.h"
#include "scan/UpcaseTable.h"
#include "scan/detail/NtfsProcessThread.h"
#include "tests/scan/pass/FailingAllocator.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/scan/support/EngineInternals.h"
#include "tests/scan/support/SpreadFileTable.h"
#include "tests/support/CpuTime.h"
#include "tests/support/FileContents.h"
#include "tests/support/MessageTexts.h"
#include "tests/support/TempFolder.h"

namespace veltrum::scan {
namespace {

using namespace veltrum::scan::testing;

constexpr std::uint64_t kRecordSize = 1024;
constexpr std::uint64_t kClusterSize = 4096;
constexpr std::uint64_t kRecordsPerCluster = kClusterSize / kRecordSize;

// A name of its own for record n: no folder holds a name twice.
std::u16string NumberName(std::uint64_t n) {
  std::u16string name;
  for (const char c : std::to_string(n)) name.push_back(char16_t(c));
  return name;
}

// A volume in memory: $MFT laid out in the given runs, records placed as on disk, and
// the table's bitmap marking the records put there in use.
class FakeVolume final : public TTableReader {
 public:
  struct ChunkRead {
    std::uint64_t Position;
    std::uint64_t Records;
  };

  explicit FakeVolume(std::vector<TMFT_EXTENTS> extents) : extents_(std::move(extents)) {
    std::uint64_t clusters = 0;
    for (const TMFT_EXTENTS& e : extents_) clusters = std::max(clusters, e.LCN + e.VCNLength);
    disk_.assign(clusters * kClusterSize, 0);
  }

  // Record n as a file below the root (n > 23), or the root itself (n = 5).
  void PutRecord(std::uint64_t n, const RecordBuilder& record) {
    const std::vector<std::uint8_t> raw = NumberedAt(record.Build(), n);
    const std::uint64_t vcn = n / kRecordsPerCluster;
    for (const TMFT_EXTENTS& e : extents_) {
      if (vcn >= e.VCNStart && vcn < e.VCNStart + e.VCNLength) {
        const std::uint64_t at = (e.LCN + vcn - e.VCNStart) * kClusterSize + n % kRecordsPerCluster * kRecordSize;
        std::memcpy(disk_.data() + at, raw.data(), raw.size());
      }
    }
    fixedUp_[n] = NumberedAt(record.BuildFixedUp(), n);
    if (raw[0x16] & 1) inUse_.insert(n);
  }

  // The root and a file for every record number from 24 below count.
  void FillTable(std::uint64_t count) {
    PutRecord(5, RecordBuilder().InUse().Folder().StandardInformation(kTime, kTime, kTime, 0x16)
                     .FileName(FileReference(5), u".").ResidentAttribute(0x90, {}, u"$I30"));
    for (std::uint64_t n = 24; n < count; ++n) PutRecord(n, FileRecord(n));
  }

  static RecordBuilder FileRecord(std::uint64_t n) {
    RecordBuilder builder;
    builder.InUse().StandardInformation(kTime, kTime, kTime, 0x20)
        .FileName(FileReference(5), u"f" + NumberName(n)).ResidentData(100);
    return builder;
  }

  std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> dest) override {
    EXPECT_EQ(dest.size() % kRecordSize, 0u);
    chunks.push_back({position, dest.size() / kRecordSize});
    if (BeforeChunkRead) BeforeChunkRead(chunks.size());
    const std::size_t n = position < disk_.size() ? std::min(dest.size(), std::size_t(disk_.size() - position)) : 0;
    std::memcpy(dest.data(), disk_.data() + position, n);
    return n;
  }

  std::optional<std::vector<std::uint8_t>> ReadRecordBitmap(std::uint64_t records) override {
    std::vector<std::uint8_t> bitmap((records + 7) / 8, 0);
    for (const std::uint64_t n : inUse_)
      if (n < records) bitmap[n / 8] |= std::uint8_t(1u << (n % 8));
    return bitmap;
  }

  bool ReadFileRecord(std::uint64_t n, std::span<std::uint8_t> dest) override {
    direct.push_back(n);
    std::fill(dest.begin(), dest.end(), 0);
    const auto it = fixedUp_.find(n);
    if (it == fixedUp_.end()) return false;
    std::memcpy(dest.data(), it->second.data(), std::min(dest.size(), it->second.size()));
    return true;
  }

  // The image ends here, inside the table.
  void CutDisk(std::uint64_t bytes) { disk_.resize(bytes); }

  // Record n (in the first run) as if its second sector was not written with the first.
  void TearRecord(std::uint64_t n) {
    const std::uint64_t at = extents_.front().LCN * kClusterSize + n * kRecordSize;
    disk_[at + 2 * 512 - 2] ^= 0xFF;
  }

  const std::vector<TMFT_EXTENTS>& Extents() const { return extents_; }
  std::uint64_t Clusters() const { return disk_.size() / kClusterSize; }

  std::vector<ChunkRead> chunks;        // every run read, in order
  std::vector<std::uint64_t> direct;    // every direct record request, in order
  std::function<void(std::size_t chunkNumber)> BeforeChunkRead;

 private:
  std::vector<TMFT_EXTENTS> extents_;
  std::vector<std::uint8_t> disk_;
  std::map<std::uint64_t, std::vector<std::uint8_t>> fixedUp_;
  std::set<std::uint64_t> inUse_;
  static inline const std::uint64_t kTime = FileTime(2024, 3, 4);
};

class TablePass : public ::testing::Test {
 protected:
  void SetUp() override { InitDefaultUpcaseTable(); }
  void TearDown() override { ArmAllocationFailure(0); }

  // An engine over volume as its constructor leaves one: volume data and the extents
  // of $MFT known, validRecords records of valid data.
  std::unique_ptr<TNTFS_FILES> Engine(const std::shared_ptr<FakeVolume>& volume, std::uint64_t validRecords) {
    auto engine = std::make_unique<TNTFS_FILES>();
    Internals(*engine).FVolData.BytesPerSector = 512;
    Internals(*engine).FVolData.BytesPerCluster = kClusterSize;
    Internals(*engine).FVolData.BytesPerFileRecordSegment = kRecordSize;
    Internals(*engine).FVolData.TotalClusters = std::int64_t(volume->Clusters());
    Internals(*engine).FVolData.MftValidDataLength = std::int64_t(validRecords * kRecordSize);
    Internals(*engine).Volume().Extents = volume->Extents();
    Internals(*engine).Volume().ExtentsAvailable = true;
    Internals(*engine).FRootName = u"/mnt/fake";
    Internals(*engine).Volume().TableReader = volume;
    engine->OnProgress = [this](std::int32_t, std::int32_t percent, std::int64_t, std::int64_t) {
      percents.push_back(percent);
    };
    return engine;
  }

  static std::set<std::uint64_t> RecordNumbers(const TNTFS_FILES& engine) {
    std::set<std::uint64_t> numbers;
    for (PMFT_RECORD record : engine.FFileList)
      if (record != nullptr) numbers.insert(std::uint64_t(record->RecNo));
    return numbers;
  }

  static std::set<std::uint64_t> TableOf(std::uint64_t count) {
    std::set<std::uint64_t> numbers{5};
    for (std::uint64_t n = 24; n < count; ++n) numbers.insert(n);
    return numbers;
  }

  std::vector<std::int32_t> percents;
};

std::vector<std::uint64_t> ChunkSizes(const FakeVolume& volume) {
  std::vector<std::uint64_t> sizes;
  for (const auto& read : volume.chunks) sizes.push_back(read.Records);
  return sizes;
}

TEST_F(TablePass, CutsTheTableIntoChunksOfAtMost512RecordsPerRun) {
  struct Case {
    const char* name;
    std::vector<TMFT_EXTENTS> extents;
    std::uint64_t recordsOnDisk;   // records written into the runs
    std::uint64_t validRecords;    // MftValidDataLength in records
    std::vector<std::uint64_t> chunks;
    std::vector<std::uint64_t> positions;  // of the chunk reads, in clusters
    std::size_t directReads;
  };
  const Case cases[] = {
      {"one run", {{0, 250, 100}}, 1000, 1000, {512, 488}, {100 * 4, 100 * 4 + 512}, 0},
      {"runs of 300 and 700", {{0, 75, 100}, {75, 175, 400}}, 1000, 1000, {300, 512, 188},
       {100 * 4, 400 * 4, 400 * 4 + 512}, 0},
      // The run reaches past the valid data: read and decoded only up to its end.
      {"run past the valid data", {{0, 256, 100}}, 1024, 1000, {512, 488}, {100 * 4, 100 * 4 + 512}, 0},
      // The extents end before the table: the rest comes record by record.
      {"extents end early", {{0, 75, 100}}, 300, 1000, {300}, {100 * 4}, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto volume = std::make_shared<FakeVolume>(c.extents);
    volume->FillTable(c.recordsOnDisk);
    auto engine = Engine(volume, c.validRecords);
    engine->ProcessMFTRecords(true);
    EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
    EXPECT_EQ(ChunkSizes(*volume), c.chunks);
    std::vector<std::uint64_t> positions;
    for (const auto& read : volume->chunks) positions.push_back(read.Position / kRecordSize);
    EXPECT_EQ(positions, c.positions);
    EXPECT_EQ(volume->direct.size(), c.directReads);
    EXPECT_EQ(RecordNumbers(*engine), TableOf(std::min(c.recordsOnDisk, c.validRecords)));
    EXPECT_EQ(Internals(*engine).Volume().TableReader, nullptr) << "the source is closed after the pass";
  }
}

TEST_F(TablePass, TornRecordsAreDroppedAndTheirNeighboursKept) {
  auto volume = std::make_shared<FakeVolume>(std::vector<TMFT_EXTENTS>{{0, 250, 100}});
  volume->FillTable(1000);
  for (std::uint64_t n : {24, 511, 512, 999}) volume->TearRecord(n);
  auto engine = Engine(volume, 1000);
  engine->ProcessMFTRecords(true);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  std::set<std::uint64_t> expected = TableOf(1000);
  for (std::uint64_t n : {24, 511, 512, 999}) expected.erase(n);
  EXPECT_EQ(RecordNumbers(*engine), expected);
}

TEST_F(TablePass, TableCutShortIsAPartialResultWithAWarningOfTheExactCount) {
  // 1024 records of runs, 1000 of them valid; the image ends after record 996.
  auto volume = std::make_shared<FakeVolume>(std::vector<TMFT_EXTENTS>{{0, 256, 100}});
  volume->FillTable(1000);
  volume->CutDisk(100 * kClusterSize + 997 * kRecordSize);
  auto engine = Engine(volume, 1000);
  engine->ProcessMFTRecords(true);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  // The fake table holds none of the system files but the root, which every table holds
  // whatever its bitmap says: they are told apart from the records not read.
  EXPECT_EQ(EnglishTexts(engine->Warnings),
            (std::vector<std::string>{"Could not read 3 records of the table; they were left out",
                                      "15 records that the table marks in use were left out"}));
  EXPECT_EQ(RecordNumbers(*engine), TableOf(997));
}

// Runs that add up to more clusters than the volume has: a damaged record, whose
// allocated size is left out of the totals; its size stays.
TEST_F(TablePass, AllocatedSizeBeyondTheVolumeIsLeftOut) {
  auto volume = std::make_shared<FakeVolume>(std::vector<TMFT_EXTENTS>{{0, 25, 100}});
  volume->FillTable(100);
  volume->PutRecord(30, RecordBuilder().InUse().FileName(FileReference(5), u"damaged")
                            .NonResidentData(5000, {{120, 0}, {120, 1}}));
  volume->PutRecord(31, RecordBuilder().InUse().FileName(FileReference(5), u"sound")
                            .NonResidentData(5000, {{2, 0}}));
  auto engine = Engine(volume, 100);
  engine->ProcessMFTRecords(true);
  engine->CalculateDirSizes(true);
  const PMFT_RECORD damaged = engine->FFileList[engine->FindFileListIndex(30)];
  EXPECT_EQ(std::uint64_t(damaged->AllocSize), 0u);
  EXPECT_EQ(std::uint64_t(damaged->FileSize), 5000u);
  EXPECT_EQ(std::uint64_t(engine->FFileList[engine->FindFileListIndex(31)]->AllocSize), 2 * kClusterSize);
  EXPECT_LE(std::uint64_t(engine->FFileList[0]->SubFoldersTotSizeAlloc), volume->Clusters() * kClusterSize);
}

TEST_F(TablePass, ShiftReadsEveryRecordAsItsOwnChunk) {
  const std::vector<TMFT_EXTENTS> run{{0, 75, 100}, {75, 175, 400}};
  auto chunked = std::make_shared<FakeVolume>(run);
  chunked->FillTable(1000);
  auto normal = Engine(chunked, 1000);
  normal->ProcessMFTRecords(true);

  percents.clear();
  auto volume = std::make_shared<FakeVolume>(run);
  volume->FillTable(1000);
  auto engine = Engine(volume, 1000);
  Internals(*engine).FUseReadMFTFunction = true;  // what Shift held at creation sets
  engine->ProcessMFTRecords(true);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  EXPECT_TRUE(volume->chunks.empty());
  ASSERT_EQ(volume->direct.size(), 1000u);
  for (std::uint64_t n = 0; n < 1000; ++n) ASSERT_EQ(volume->direct[n], n);
  // A report before the loop, one every 10 one-record chunks, one after the loop and
  // the final 100.
  ASSERT_EQ(percents.size(), 1u + 100u + 2u);
  EXPECT_EQ(percents[1], 1);
  EXPECT_EQ(percents.back(), 100);
  // Fixed-up records are not fixed up twice: the same store as from raw chunks.
  EXPECT_EQ(RecordNumbers(*engine), TableOf(1000));
  EXPECT_EQ(RecordNumbers(*engine), RecordNumbers(*normal));
}

TEST_F(TablePass, CancelledPassStopsAfterTheCurrentChunkWithAUsablePartialStore) {
  auto volume = std::make_shared<FakeVolume>(std::vector<TMFT_EXTENTS>{{0, 750, 100}});
  volume->FillTable(3000);
  auto engine = Engine(volume, 3000);
  volume->BeforeChunkRead = [&](std::size_t chunk) {
    if (chunk == 2) engine->CancelProcess();
  };
  engine->ProcessMFTRecords(true);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  EXPECT_EQ(ChunkSizes(*volume), (std::vector<std::uint64_t>{512, 512}));
  // 0 before the loop, 1024 of 3000 records after it, then 100.
  EXPECT_EQ(percents, (std::vector<std::int32_t>{0, 34, 100}));
  EXPECT_EQ(RecordNumbers(*engine), TableOf(1024));

  engine->CalculateDirSizes(true);
  const PMFT_RECORD root = engine->FFileList[0];
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(std::uint64_t(root->RecNo), 5u);
  for (PMFT_RECORD record : engine->FFileList) {
    const PMFT_RECORD parent = record->ParentMFTRec;  // a packed field: copied, not bound
    if (record != root) {
      EXPECT_EQ(parent, root) << std::uint64_t(record->RecNo);
    }
  }
  const std::uint64_t total = root->SubFoldersTotSize;
  EXPECT_EQ(total, (1024u - 24u) * 100u);
  // The records after the cancel may belong to any folder: every total is a lower bound.
  EXPECT_TRUE(IsCutShort(*root) && TotalsAreLowerBound(*root));
  EXPECT_FALSE(IsNotRead(*root));
  EXPECT_TRUE(engine->CutShortByCancel());
}

TEST_F(TablePass, ACancelOnceTheTableIsReadLeavesTheResultWhole) {
  auto volume = std::make_shared<FakeVolume>(std::vector<TMFT_EXTENTS>{{0, 750, 100}});
  volume->FillTable(3000);
  auto engine = Engine(volume, 3000);
  engine->OnProgress = [&](std::int32_t, std::int32_t percent, std::int64_t, std::int64_t) {
    if (percent == 100) engine->CancelProcess();
  };
  engine->ProcessMFTRecords(true);
  engine->CalculateDirSizes(true);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  EXPECT_FALSE(engine->CutShortByCancel());
  EXPECT_EQ(RecordNumbers(*engine), TableOf(3000));
  // No folder is marked cut short. (The fake table holds none of the system files 0 to
  // 15 but the root, which its reconciliation tells as left out: that lower bound is
  // the table's, not the cancel's.)
  for (const PMFT_RECORD record : engine->FFileList) EXPECT_FALSE(IsCutShort(*record));
}

TEST_F(TablePass, DecoderFailureEndsThePassWithItsMessage) {
  // The extension record 30 names a base record further on, so the decoder keeps a copy
  // of it for the second pass: the allocation made to fail.
  struct Case {
    const char* name;
    std::uint64_t records;
    std::size_t maxChunkReads;
  };
  const Case cases[] = {
      {"on the only, last chunk", 100, 1},
      // Seen once the reader needs the failed chunk's buffer again, at the latest.
      {"on the first of twenty chunks", 10240, TNTFS_ProcessThread::kRingChunks + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    percents.clear();
    auto volume = std::make_shared<FakeVolume>(std::vector<TMFT_EXTENTS>{{0, (c.records + 3) / 4, 100}});
    volume->FillTable(c.records);
    volume->PutRecord(30, RecordBuilder().InUse().BaseRecord(FileReference(60)).ResidentData(10));
    auto engine = Engine(volume, c.records);
    ArmAllocationFailure(kRecordSize);
    engine->ProcessMFTRecords(true);
    EXPECT_EQ(ArmedAllocationFailure(), 0u) << "the decoder made no allocation that could fail";
    ArmAllocationFailure(0);
    EXPECT_TRUE(engine->WasError);
    EXPECT_EQ(engine->ErrorMEssage.English(), "Out of memory");  // said in words
    EXPECT_LE(volume->chunks.size(), c.maxChunkReads);
    // The clean-up still ran: what was placed before the failure is kept.
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(RecordNumbers(*engine).count(5));
    EXPECT_TRUE(RecordNumbers(*engine).count(29));
    EXPECT_FALSE(RecordNumbers(*engine).count(31));
  }
}

// A file whose names and data segments lie in thousands of extension records (a crafted
// dump): the pass costs as much whether the records holding the names come before those
// holding the segments or after them, and every name shows the file's size and whole
// allocation either way. Work is measured as processor time against the other order.
TEST_F(TablePass, AFileSpreadOverExtensionRecordsCostsAsMuchInEitherOrder) {
  constexpr std::uint64_t kRecords = 20000;
  const veltrum::testing::TempFolder folder;
  std::map<TSpreadOrder, double> seconds;
  for (const TSpreadOrder order : {TSpreadOrder::SegmentsFirst, TSpreadOrder::NamesFirst}) {
    SCOPED_TRACE(order == TSpreadOrder::NamesFirst ? "names first" : "segments first");
    const TSpreadFileTable table = SpreadFileTable(kRecords, order);
    const std::vector<std::uint8_t> dump = AsDump(table);
    const std::string path = folder.Path() + "/spread.mft";
    veltrum::testing::WriteFile(path, std::string_view(reinterpret_cast<const char*>(dump.data()), dump.size()));
    const std::uint64_t bytes = table.clusters * TSpreadFileTable::kClusterSize;
    double fastest = std::numeric_limits<double>::infinity();
    for (int round = 0; round < 3; ++round) {
      TNTFS_FILES engine(TDumpSource{path}, false);
      const double start = veltrum::testing::ProcessCpuSeconds();
      engine.ProcessMFTRecords(true);
      fastest = std::min(fastest, veltrum::testing::ProcessCpuSeconds() - start);
      ASSERT_FALSE(engine.WasError) << engine.ErrorMEssage.English();
      std::uint64_t names = 0, counted = 0;
      for (const PMFT_RECORD r : engine.FFileList) {
        if (r == nullptr || std::uint64_t(r->RecNo) != TSpreadFileTable::kBase) continue;
        ++names;
        counted += r->DoNotCountFlag ? 0 : 1;
        ASSERT_EQ(std::uint64_t(r->FileSize), bytes);
        ASSERT_EQ(std::uint64_t(r->AllocSize), bytes);
      }
      EXPECT_EQ(names, table.names);
      EXPECT_EQ(counted, 1u);
    }
    seconds[order] = fastest;
  }
  EXPECT_LT(seconds[TSpreadOrder::NamesFirst], 3 * seconds[TSpreadOrder::SegmentsFirst])
      << "names first " << seconds[TSpreadOrder::NamesFirst] << " s, segments first "
      << seconds[TSpreadOrder::SegmentsFirst] << " s";
}

TEST_F(TablePass, ShiftHeldAtCreationForcesRecordReadsAndBeepsOnce) {
  const std::u16string folder = std::filesystem::temp_directory_path().u16string();
  for (const bool shift : {false, true}) {
    SCOPED_TRACE(shift);
    int beeps = 0;
    TNTFS_FILES engine(TSlowSource{folder}, shift, [&] { ++beeps; });
    EXPECT_EQ(beeps, shift ? 1 : 0);
    EXPECT_EQ(Internals(engine).FUseReadMFTFunction.load(), shift);
  }
  TNTFS_FILES silent(TSlowSource{folder}, true);  // no beep handed in: none sounds
  EXPECT_TRUE(Internals(silent).FUseReadMFTFunction.load());
}

}  // namespace
}  // namespace veltrum::scan
