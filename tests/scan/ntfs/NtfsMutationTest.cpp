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
#include "tests/scan/ntfs/DiskTable.h"
#include "tests/scan/ntfs/EngineEntries.h"
#include "tests/scan/ntfs/NtfsTestImages.h"
#include "tests/scan/support/EngineInternals.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/scan/support/TableLosses.h"
#include "tests/scan/support/TableMutator.h"

namespace veltrum::testing {
namespace {

using scan::testing::TableMutation;

constexpr std::size_t kMutations = 300;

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
  sound.CalculateDirSizes(true);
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
    engine->CalculateDirSizes(true);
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
    dump.CalculateDirSizes(true);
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
