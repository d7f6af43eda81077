// The structure-aware mutator over a small image and its dump: one field of the table
// changed at a time (record headers, attribute headers, run lists, the table's bitmap,
// record 0's sizes), and on every result the invariants of a damaged table hold:
// every record the table marks in use is shown or counted, nothing shown is larger than
// the volume, and no value changes without a word.
#include <cstring>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "platform/NtfsVolume.h"
#include "scan/NtfsFiles.h"
#include "tests/scan/ntfs/EngineEntries.h"
#include "tests/scan/ntfs/NtfsTestImages.h"
#include "tests/scan/support/EngineInternals.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/scan/support/TableLosses.h"
#include "tests/scan/support/TableMutator.h"

namespace veltrum::testing {
namespace {

using scan::testing::TableMutation;
using scan::testing::TableRecord;

constexpr std::size_t kMutations = 300;

// The table of an image as it lies on disk: its records by number, its bitmap of
// records in use and where the bitmap's first byte lies in the image.
struct DiskTable {
  std::vector<TableRecord> records;
  std::vector<std::uint64_t> offsets;  // of each record in the image
  std::vector<std::uint8_t> bitmap;
  std::uint64_t bitmapOffset = 0;
  std::uint64_t capacity = 0;
};

DiskTable ReadDiskTable(const std::string& image) {
  platform::NtfsVolume volume(image, platform::NtfsVolume::IoMode::Buffered);
  volume.LoadVolumeData();
  const platform::NtfsVolumeData& v = volume.VolumeData();
  DiskTable table;
  table.capacity = std::uint64_t(v.TotalClusters) * v.BytesPerCluster;
  const std::uint64_t count = std::uint64_t(v.MftValidDataLength) / v.BytesPerFileRecordSegment;
  for (std::uint64_t n = 0; n < count; ++n) {
    std::vector<std::uint8_t> raw(v.BytesPerFileRecordSegment);
    table.offsets.push_back(volume.LocateRecord(n)->Offset);
    volume.ReadAt(table.offsets.back(), raw);
    table.records.emplace_back(n, std::move(raw));
  }
  table.bitmap = volume.ReadMftBitmap(count).value();
  // The bitmap's one run, as record 0 holds it.
  std::vector<std::uint8_t> zero = table.records.front().second;
  platform::ApplyNtfsFixups(zero);
  const std::size_t attribute = scan::testing::FindAttribute(zero, 0xB0).value();
  const std::size_t run = attribute + scan::testing::Get16(zero, attribute + 0x20);
  const unsigned lengthBytes = zero[run] & 0x0F, offsetBytes = zero[run] >> 4;
  std::uint64_t lcn = 0;
  for (unsigned i = 0; i < offsetBytes; ++i) lcn |= std::uint64_t(zero[run + 1 + lengthBytes + i]) << (8 * i);
  table.bitmapOffset = lcn * v.BytesPerCluster;
  return table;
}

// The size a record's unnamed data states (its first segment's), read by a walk of its
// own; nullopt when it holds none.
std::optional<std::uint64_t> StatedSize(std::span<const std::uint8_t> raw) {
  std::vector<std::uint8_t> record(raw.begin(), raw.end());
  if (!platform::ApplyNtfsFixups(record)) return std::nullopt;
  const auto get = [&](std::size_t at, unsigned width) { return scan::testing::ReadField(record, at, width); };
  for (std::size_t at = get(0x14, 2); at + 0x18 <= record.size();) {
    const std::uint64_t type = get(at, 4), length = get(at + 4, 4);
    if (type == 0xFFFFFFFF || length < 0x18 || at + length > record.size()) break;
    if (type == 0x80 && record[at + 9] == 0) return record[at + 8] ? get(at + 0x30, 8) : get(at + 0x10, 4);
    at += length;
  }
  return std::nullopt;
}

// The mutated table: its records, its bitmap.
DiskTable Mutated(const DiskTable& clean, const TableMutation& mutation) {
  DiskTable table = clean;
  if (mutation.target == TableMutation::Target::Bitmap) {
    table.bitmap[mutation.record / 8] ^= std::uint8_t(1u << (mutation.record % 8));
  } else {
    scan::testing::ApplyToRecord(table.records[mutation.record].second, mutation);
  }
  return table;
}

// Writes the record or bitmap byte a mutation changed, as table holds it, into the image
// in place: the mutated table's, or the clean one's again.
void WriteMutatedPart(const std::string& image, const DiskTable& table, const TableMutation& mutation) {
  std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
  if (mutation.target == TableMutation::Target::Bitmap) {
    file.seekp(std::streamoff(table.bitmapOffset + mutation.record / 8));
    file.put(char(table.bitmap[mutation.record / 8]));
    return;
  }
  const std::vector<std::uint8_t>& raw = table.records[mutation.record].second;
  file.seekp(std::streamoff(table.offsets[mutation.record]));
  file.write(reinterpret_cast<const char*>(raw.data()), std::streamsize(raw.size()));
}

// The invariants on one scan of a mutated table. clean: the entries of the sound scan.
void ExpectInvariants(scan::TNTFS_FILES& engine, const DiskTable& table, const TableMutation& mutation,
                      const std::map<std::string, EngineEntry>& clean, bool dump) {
  SCOPED_TRACE(dump ? "dump" : "image");
  // A dump holds no bitmap: its records say which are in use (and a record that reads
  // as neither a record nor zeros may have been). A record marked unused there is, by
  // the dump's own accounting, a deleted file.
  const std::vector<std::uint8_t> inUse = dump ? scan::testing::HeaderInUseBitmap(table.records) : table.bitmap;
  const std::set<std::uint64_t> lost = scan::testing::SilentlyLostRecords(engine, table.records, inUse);
  EXPECT_EQ(lost, std::set<std::uint64_t>{}) << ::testing::PrintToString(engine.Warnings);
  EXPECT_TRUE(scan::testing::SizesFitTheVolume(engine, table.capacity));
  if (!engine.Warnings.empty()) return;
  // Told nothing: every entry is as the sound scan showed it, but for a size the
  // mutated record states itself.
  const std::map<std::string, EngineEntry> entries = EngineEntries(engine);
  for (const auto& [path, entry] : clean) {
    const auto it = entries.find(path);
    const bool recordInUse = entry.Record / 8 < inUse.size() && ((inUse[entry.Record / 8] >> (entry.Record % 8)) & 1);
    if (it == entries.end() && !recordInUse) continue;
    ASSERT_NE(it, entries.end()) << path << " lost without a word";
    if (it->second == entry) continue;
    EngineEntry restated = entry;
    if (mutation.target == TableMutation::Target::Record && entry.Record == mutation.record)
      restated.Size = StatedSize(table.records[mutation.record].second).value_or(entry.Size);
    EXPECT_EQ(it->second, restated) << path << " changed without a word";
  }
  for (const auto& [path, entry] : entries) EXPECT_TRUE(clean.contains(path)) << path << " invented";
}

TEST(NtfsMutation, EveryMutatedTableShowsOrCountsEveryRecordInUse) {
  const std::string image = SmallImage("mutation-table", {});
  const DiskTable clean = ReadDiskTable(image);
  scan::TNTFS_FILES sound(scan::TVolumeSource{image, u"/mnt/image", 0}, false);
  sound.ProcessMFTRecords(true);
  sound.CalculateDirSizes(true, false);
  ASSERT_EQ(sound.Warnings, std::vector<std::string>{});
  const std::map<std::string, EngineEntry> cleanEntries = EngineEntries(sound);

  const std::vector<TableMutation> sample =
      scan::testing::SampleMutations(scan::testing::AllMutations(clean.records, clean.records.size()), kMutations, 47);
  // One copy of the image, mutated and restored in turn.
  const std::string damaged = CopyWithEditedRecords(image, "mutated", {});
  std::size_t told = 0, refused = 0;
  for (const TableMutation& mutation : sample) {
    SCOPED_TRACE(mutation.Describe());
    const DiskTable table = Mutated(clean, mutation);
    WriteMutatedPart(damaged, table, mutation);
    const auto restore = [&] { WriteMutatedPart(damaged, clean, mutation); };
    std::unique_ptr<scan::TNTFS_FILES> engine;
    try {
      engine = std::make_unique<scan::TNTFS_FILES>(scan::TVolumeSource{damaged, u"/mnt/image", 0}, false);
    } catch (const scan::EScanError&) {
      ++refused;  // a volume that cannot be read is told as an error
      restore();
      continue;
    }
    engine->ProcessMFTRecords(true);
    engine->CalculateDirSizes(true, false);
    if (engine->WasError) {
      ++refused;
      restore();
      continue;
    }
    told += !engine->Warnings.empty();
    ExpectInvariants(*engine, table, mutation, cleanEntries, false);
    {
      std::ofstream out(TestTempFolder() + "/mutated.mft", std::ios::binary | std::ios::trunc);
      scan::TNTFS_FILES writer(scan::TVolumeSource{damaged, u"/mnt/image", 0}, false);
      writer.SaveFileToStream(writer.GetMFTRecord(), out, true);
    }
    scan::TNTFS_FILES dump(scan::TDumpSource{TestTempFolder() + "/mutated.mft"}, false);
    dump.ProcessMFTRecords(true);
    dump.CalculateDirSizes(true, false);
    if (!dump.WasError) ExpectInvariants(dump, table, mutation, cleanEntries, true);
    restore();
  }
  std::printf("mutations: %zu, told: %zu, refused: %zu\n", sample.size(), told, refused);
  // Most fields of a record change nothing that is shown (sequence numbers, ids, ...);
  // a mutator that damaged none would no longer reach the decoder.
  EXPECT_GT(told + refused, sample.size() / 8);
}

}  // namespace
}  // namespace veltrum::testing
