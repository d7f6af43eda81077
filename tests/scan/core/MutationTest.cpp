// Feeds a million mutated file records through decoding, placement, the second pass,
// orphan removal, totals and path building. Nothing may crash, hang, read outside a
// record or grow without bound; run under ASan and UBSan, on the stream's first eighth,
// this also proves the reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include "scan/NtfsFiles.h"
#include "scan/UpcaseTable.h"
#include "tests/scan/core/TestRecords.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/scan/support/EngineInternals.h"
#include "tests/support/CampaignSample.h"

namespace veltrum::scan {
namespace {

using namespace veltrum::scan::testing;

// Valid records of both sizes covering every attribute the decoder reads.
std::vector<std::vector<std::uint8_t>> SeedRecords() {
  std::vector<std::vector<std::uint8_t>> seeds;
  const std::uint64_t time = FileTime(2023, 5, 6, 7, 8, 9);
  for (const std::size_t size : {std::size_t{1024}, std::size_t{4096}}) {
    seeds.push_back(RecordBuilder(size).InUse().Folder().StandardInformation(time, time, time, 0x10)
                        .FileName(FileReference(5, 5), u".").Build());
    seeds.push_back(RecordBuilder(size).InUse().Folder().StandardInformation(time, time, time, 0x10)
                        .FileName(FileReference(5), u"Documents").FileName(FileReference(5), u"DOCUME~1", kDosNamespace)
                        .Build());
    seeds.push_back(RecordBuilder(size).InUse().StandardInformation(time, time, time, 0x20)
                        .FileName(FileReference(40), u"report.txt").ResidentData(300).Build());
    seeds.push_back(RecordBuilder(size).InUse().StandardInformation(time, time, time, 0x20)
                        .FileName(FileReference(40), u"a.bin").FileName(FileReference(41), u"b.bin")
                        .FileName(FileReference(40), u"c.bin", kPosixNamespace)
                        .NonResidentData(1 << 20, {{100, 5000}, {50, 4000}, {10, std::nullopt}, {96, 9000}})
                        .NonResidentData(4096, {{1, 300}}, u"stream").Build());
    seeds.push_back(RecordBuilder(size).InUse().StandardInformation(time, time, time, 0x20)
                        .AttributeList({{0x10, FileReference(60)}, {0x30, FileReference(60)},
                                        {0x80, FileReference(61)}, {0x80, FileReference(30)}})
                        .FileName(FileReference(40), u"fragmented.iso").Build());
    seeds.push_back(RecordBuilder(size).InUse().BaseRecord(FileReference(60)).NonResidentSegment(10, {{4000, 7000}})
                        .FileName(FileReference(41), u"link.iso").Build());
  }
  return seeds;
}

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : random_(seed) {}

  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

  void Mutate(std::vector<std::uint8_t>& record) {
    const std::size_t count = 1 + Below(8);
    for (std::size_t i = 0; i < count; ++i) {
      // Header fields and attribute headers lie near the start; aim there half the time.
      const std::size_t at = Below(2) ? Below(std::min<std::size_t>(record.size(), 0x180)) : Below(record.size());
      static constexpr std::uint32_t kValues[] = {0,      1,      2,      0x18,   0x30,   0x40,   0x42,   0x7F,
                                                  0x80,   0xF0,   0xFF,   0x1FE,  0x200,  0x3FF,  0x400,  0xFFF,
                                                  0x1000, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF,
                                                  0x80000000, 0xFFFFFFFF};
      switch (Below(6)) {
        case 0:
          record[at] ^= static_cast<std::uint8_t>(1u << Below(8));
          break;
        case 1:
          record[at] = static_cast<std::uint8_t>(Below(256));
          break;
        case 2:
          if (at + 2 <= record.size()) Put16(record, at, static_cast<std::uint16_t>(kValues[Below(std::size(kValues))]));
          break;
        case 3:
          if (at + 4 <= record.size()) Put32(record, at, kValues[Below(std::size(kValues))]);
          break;
        case 4:
          if (at + 8 <= record.size()) Put64(record, at, random_());
          break;
        default: {
          // Copy a run of bytes from elsewhere in the record (shifts headers around).
          const std::size_t from = Below(record.size());
          const std::size_t length = std::min({Below(64) + 1, record.size() - at, record.size() - from});
          std::memmove(record.data() + at, record.data() + from, length);
          break;
        }
      }
    }
  }

  std::mt19937_64& Random() { return random_; }

 private:
  std::mt19937_64 random_;
};

// A million in the test tree (about 4 s); the sanitizer build (Debug, ASan+UBSan) takes
// about 30 s for them on a quiet core, so it decodes the first 125,000.
constexpr std::size_t kMutatedRecords = 1'000'000;
constexpr ::veltrum::testing::TCampaignSample kSanitizedShare(8);
constexpr std::uint64_t kTableRecords = 2048;
constexpr std::size_t kRecordsPerEngine = 8192;

void FinishEngine(TNTFS_FILES& engine) {
  engine.ProcessOutOfSequenceRecords();
  engine.RemoveOrphans();
  engine.FreeRecordsToDispose();
  engine.CalculateDirSizes(true);
  std::u16string path;
  for (std::size_t i = 0; i < engine.FFileList.size(); i += 97) {
    if (engine.FFileList[i] != nullptr) BuildPathTo(engine.FFileList[i], false, path);
  }
  ASSERT_LE(Internals(engine).FFileListIndex.size(), kTableRecords);
  ASSERT_LE(Internals(engine).FDirListIndex.size(), kTableRecords);
}

TEST(Mutation, AMillionDamagedRecordsAreSurvived) {
  InitDefaultUpcaseTable();
  const auto seeds = SeedRecords();
  Mutator mutator(20261212);
  auto engine = MakeTableEngine(kTableRecords);
  Internals(*engine).FVolData.TotalClusters = 1 << 20;
  THardLinkList links;
  TMFT_RECORD target{};
  std::size_t decoded = 0;
  const std::size_t records = kSanitizedShare.Count(kMutatedRecords);
  for (std::size_t n = 0; n < records; ++n) {
    const std::vector<std::uint8_t>& seed = seeds[mutator.Below(seeds.size())];
    std::vector<std::uint8_t> record = seed;
    mutator.Mutate(record);
    const std::uint64_t recNo = n % 64 == 0 ? mutator.Below(24) : 24 + mutator.Below(kTableRecords - 24);
    const bool fixedUp = mutator.Below(8) == 0;
    const bool keepRuns = mutator.Below(16) == 0;
    if (engine->DecodeMFTRecord(record, target, recNo, links, {.KeepRuns = keepRuns, .AlreadyFixedUp = fixedUp})) {
      ++decoded;
      engine->PlaceDecodedRecord(target, links);
    } else {
      links.FreeAll();
    }
    if ((n + 1) % kRecordsPerEngine == 0) {
      FinishEngine(*engine);
      engine = MakeTableEngine(kTableRecords);
      Internals(*engine).FVolData.TotalClusters = 1 << 20;
    }
  }
  FinishEngine(*engine);
  FreeMFTRecordData(&target);
  std::printf("mutated records: %zu, decoded: %zu\n", records, decoded);
  // Most mutations leave a usable record; a decoder refusing everything would be broken.
  EXPECT_GT(decoded, records / 10);
}

}  // namespace
}  // namespace veltrum::scan
