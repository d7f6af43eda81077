// libFuzzer target for the table decoder (built only with clang): each input becomes a
// small table whose records go through decoding, placement, the second pass, orphan
// removal, folder totals and path building, as in a table pass; no entry the records
// name may be lost without being counted (tests/scan/support/TableLosses.h).
//
// Input: one control byte, then either (bit 7 set) the records' raw bytes, cut into
// records, or (bit 7 clear) patches to sound records made by the record builder: per
// record a seed number, a patch count and that many (offset, byte) patches. Patching
// sound records reaches deep into the decoder far sooner than raw bytes do.
// Control bits: 0 4 KiB records, 1 records fixed up already, 2 keep runs.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "scan/NtfsFiles.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/scan/support/TableLosses.h"
#include "tests/scan/support/EngineInternals.h"

using namespace veltrum::scan;
using namespace veltrum::scan::testing;

namespace {

constexpr std::uint64_t kTable = 128;

std::vector<std::vector<std::uint8_t>> Seeds(std::size_t size, bool fixedUp) {
  const std::uint64_t time = FileTime(2023, 5, 6);
  std::vector<RecordBuilder> builders;
  builders.push_back(RecordBuilder(size).InUse().Folder().FileName(FileReference(5, 5), u"."));
  builders.push_back(RecordBuilder(size).InUse().Folder().StandardInformation(time, time, time, 0x10)
                         .FileName(FileReference(5), u"Documents").FileName(FileReference(5), u"DOCUME~1", kDosNamespace));
  builders.push_back(RecordBuilder(size).InUse().FileName(FileReference(40), u"a.bin").FileName(FileReference(41), u"b.bin")
                         .NonResidentData(1 << 20, {{100, 5000}, {50, 4000}, {10, std::nullopt}})
                         .NonResidentData(4096, {{1, 300}}, u"stream"));
  builders.push_back(RecordBuilder(size).InUse().StandardInformation(time, time, time, 0x20)
                         .AttributeList({{0x10, FileReference(60)}, {0x80, FileReference(61)}, {0x80, FileReference(30)}})
                         .FileName(FileReference(40), u"fragmented.iso"));
  builders.push_back(RecordBuilder(size).InUse().BaseRecord(FileReference(60)).NonResidentData(1 << 30, {{4000, 7000}})
                         .FileName(FileReference(41), u"link.iso"));
  builders.push_back(RecordBuilder(size).InUse().FileName(FileReference(40), u"small.txt").ResidentData(300));
  std::vector<std::vector<std::uint8_t>> seeds;
  for (const RecordBuilder& builder : builders) seeds.push_back(fixedUp ? builder.BuildFixedUp() : builder.Build());
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t control = data[0];
  const std::size_t recordSize = control & 1 ? 4096 : 1024;
  const bool fixedUp = control & 2;
  const bool keepRuns = control & 4;
  static const std::vector<std::vector<std::uint8_t>> seeds[2][2] = {
      {Seeds(1024, false), Seeds(1024, true)}, {Seeds(4096, false), Seeds(4096, true)}};
  const auto& pool = seeds[control & 1][fixedUp ? 1 : 0];

  std::vector<std::vector<std::uint8_t>> records;
  std::size_t at = 1;
  if (control & 0x80) {
    for (; at < size && records.size() < 64; at += recordSize) {
      records.emplace_back(recordSize, 0);
      std::memcpy(records.back().data(), data + at, std::min(recordSize, size - at));
    }
  } else {
    while (at + 2 <= size && records.size() < 64) {
      records.push_back(pool[data[at] % pool.size()]);
      std::size_t patches = data[at + 1] % 16;
      at += 2;
      for (; patches > 0 && at + 3 <= size; --patches, at += 3) {
        const std::size_t offset = (data[at] | (data[at + 1] << 8)) % recordSize;
        records.back()[offset] = data[at + 2];
      }
    }
  }

  TNTFS_FILES engine;
  Internals(engine).FVolData.BytesPerFileRecordSegment = static_cast<std::uint32_t>(recordSize);
  Internals(engine).FVolData.BytesPerCluster = 4096;
  Internals(engine).FVolData.TotalClusters = 1 << 20;
  Internals(engine).FRecNoLimit = kTable;
  Internals(engine).FFileListIndex.assign(kTable, 0);
  Internals(engine).FDirListIndex.assign(kTable, 0);
  THardLinkList links;
  TMFT_RECORD target{};
  std::vector<TableRecord> table;
  for (std::size_t n = 0; n < records.size(); ++n) {
    // Spread the records over the table so that parents, bases and the root meet.
    const std::uint64_t recNo = n == 0 ? 5 : (n * 37 + control) % kTable;
    table.emplace_back(recNo, records[n]);
    if (engine.DecodeMFTRecord(records[n], target, recNo, links, keepRuns, false, fixedUp)) {
      engine.PlaceDecodedRecord(target, links);
    } else {
      links.FreeAll();
    }
    FreeMFTRecordData(&target);
  }
  engine.ProcessOutOfSequenceRecords();
  engine.RemoveOrphans();
  // No entry the records name is lost without being counted as damaged.
  if (!UncountedLosses(NamedRecords(table, fixedUp), engine, engine.DamagedRecords()).empty()) __builtin_trap();
  engine.FreeRecordsToDispose();
  engine.CalculateDirSizes(true);
  for (const PMFT_RECORD entry : engine.FFileList) {
    if (entry != nullptr) (void)GetFullPath(entry);
  }
  return 0;
}
