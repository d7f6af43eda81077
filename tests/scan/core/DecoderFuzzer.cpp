// libFuzzer target for the table decoder (built only with clang): each input becomes a
// small table whose records go through decoding, placement, the second pass, orphan
// removal, folder totals and path building, as in a table pass; no entry the records
// name may be lost without being counted (tests/scan/support/TableLosses.h).
//
// Input: one control byte, then either (bit 7 set) the records' raw bytes, cut into
// records, or (bit 7 clear) changes to sound records made by the record builder: per
// record a seed number, a change count and that many changes: (offset, byte) patches,
// or (bit 6 set) changes of one field each (tests/scan/support/TableMutator.h: a field
// and a value that may break it, two bytes). Changing sound records reaches deep into
// the decoder far sooner than raw bytes do. Besides losing no entry without a count, no
// allocation shown is larger than the volume.
// Control bits: 0 4 KiB records, 1 records fixed up already, 2 keep runs, 6 field changes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "scan/NtfsFiles.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/scan/support/TableLosses.h"
#include "tests/scan/support/TableMutator.h"
#include "tests/scan/support/EngineInternals.h"

using namespace veltrum::scan;
using namespace veltrum::scan::testing;

namespace {

constexpr std::uint64_t kTable = 128;
constexpr std::uint64_t kClusters = 1 << 20;

// Changes one field of a record: the field and the value, each chosen by a byte.
void ChangeField(std::vector<std::uint8_t>& record, std::uint8_t fieldChoice, std::uint8_t valueChoice) {
  std::vector<std::uint8_t> fixedUp = record;
  veltrum::platform::ApplyNtfsFixups(fixedUp);
  const std::vector<TableField> fields = FieldsOfRecord(fixedUp);
  TableMutation mutation;
  mutation.field = fields[fieldChoice % fields.size()];
  mutation.before = ReadField(fixedUp, mutation.field.offset, mutation.field.width);
  const std::vector<std::uint64_t> values = BreakingValues(mutation.field, mutation.before);
  if (values.empty()) return;
  mutation.after = values[valueChoice % values.size()];
  ApplyToRecord(record, mutation);
}

std::vector<std::vector<std::uint8_t>> Seeds(std::size_t size, bool fixedUp) {
  const std::uint64_t time = FileTime(2023, 5, 6);
  std::vector<RecordBuilder> builders;
  builders.push_back(RecordBuilder(size).InUse().Folder().StandardInformation(time, time, time, 0x16)
                         .FileName(FileReference(5, 5), u".").ResidentAttribute(0x90, {}, u"$I30"));
  builders.push_back(RecordBuilder(size).InUse().Folder().StandardInformation(time, time, time, 0x10)
                         .FileName(FileReference(5), u"Documents").FileName(FileReference(5), u"DOCUME~1", kDosNamespace));
  builders.push_back(RecordBuilder(size).InUse().StandardInformation(time, time, time, 0x20)
                         .FileName(FileReference(40), u"a.bin").FileName(FileReference(41), u"b.bin")
                         .NonResidentData(1 << 20, {{100, 5000}, {50, 4000}, {10, std::nullopt}, {96, 6000}})
                         .NonResidentData(4096, {{1, 300}}, u"stream"));
  builders.push_back(RecordBuilder(size).InUse().StandardInformation(time, time, time, 0x20)
                         .AttributeList({{0x10, FileReference(60)}, {0x80, FileReference(61)}, {0x80, FileReference(30)}})
                         .FileName(FileReference(40), u"fragmented.iso"));
  builders.push_back(RecordBuilder(size).InUse().BaseRecord(FileReference(60)).NonResidentSegment(10, {{4000, 7000}})
                         .FileName(FileReference(41), u"link.iso"));
  builders.push_back(RecordBuilder(size).InUse().StandardInformation(time, time, time, 0x20)
                         .FileName(FileReference(40), u"small.txt").ResidentData(300));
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
      if (control & 0x40) {
        for (; patches > 0 && at + 2 <= size; --patches, at += 2) ChangeField(records.back(), data[at], data[at + 1]);
      }
      for (; patches > 0 && at + 3 <= size; --patches, at += 3) {
        const std::size_t offset = (data[at] | (data[at + 1] << 8)) % recordSize;
        records.back()[offset] = data[at + 2];
      }
    }
  }

  TNTFS_FILES engine;
  Internals(engine).FVolData.BytesPerFileRecordSegment = static_cast<std::uint32_t>(recordSize);
  Internals(engine).FVolData.BytesPerCluster = 4096;
  Internals(engine).FVolData.TotalClusters = kClusters;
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
    if (engine.DecodeMFTRecord(records[n], target, recNo, links, {.KeepRuns = keepRuns, .AlreadyFixedUp = fixedUp})) {
      engine.PlaceDecodedRecord(target, links);
    } else {
      links.FreeAll();
    }
    FreeMFTRecordData(&target);
  }
  engine.ProcessOutOfSequenceRecords();
  engine.RemoveOrphans();
  engine.LeaveOutImpossibleSizes();
  // No entry the records name is lost without being counted as damaged.
  if (!UncountedLosses(NamedRecords(table, fixedUp), engine, engine.DamagedRecords()).empty()) __builtin_trap();
  if (!SizesFitTheVolume(engine, kClusters * 4096)) __builtin_trap();
  engine.FreeRecordsToDispose();
  engine.CalculateDirSizes(true);
  for (const PMFT_RECORD entry : engine.FFileList) {
    if (entry != nullptr) (void)GetFullPath(entry);
  }
  return 0;
}
