// The structure-aware mutator over a small image and its dump: one field of the table
// changed at a time (record headers, attribute headers, run lists, the table's bitmap,
// record 0's sizes, the values of names), and on every result the invariants of a
// damaged table hold:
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
constexpr std::size_t kNameMutations = 300;

// What a scan of a mutated table gave: told (a warning, and every record in use shown or
// counted), unchanged (no warning, every entry as the sound scan showed it), or silent
// (a record lost without a count, a size beyond the volume, or an entry lost, changed or
// invented without a word), with what was silent.
struct Judgement {
  enum class Kind : std::uint8_t { Told, Unchanged, Silent };
  Kind kind = Kind::Unchanged;
  std::string why;
};

// clean: the entries of the sound scan.
Judgement Judge(scan::TNTFS_FILES& engine, const DiskTable& table, const TableMutation& mutation,
                const std::map<std::string, EngineEntry>& clean, bool dump) {
  using Kind = Judgement::Kind;
  // A dump holds no bitmap: its records say which are in use (and a record that reads
  // as neither a record nor zeros may have been). A record marked unused there is, by
  // the dump's own accounting, a deleted file.
  const std::vector<std::uint8_t> inUse = dump ? scan::testing::HeaderInUseBitmap(table.records) : table.bitmap;
  const std::set<std::uint64_t> lost = scan::testing::SilentlyLostRecords(engine, table.records, inUse);
  if (!lost.empty())
    return {Kind::Silent, "records lost without a count: " + ::testing::PrintToString(lost) + " " +
                              ::testing::PrintToString(engine.Warnings)};
  if (!scan::testing::SizesFitTheVolume(engine, table.capacity)) return {Kind::Silent, "a size beyond the volume"};
  if (!engine.Warnings.empty()) return {Kind::Told, ""};
  // Told nothing: every entry is as the sound scan showed it, but for a size the
  // mutated record states itself.
  const std::map<std::string, EngineEntry> entries = EngineEntries(engine);
  for (const auto& [path, entry] : clean) {
    const auto it = entries.find(path);
    const bool recordInUse = entry.Record / 8 < inUse.size() && ((inUse[entry.Record / 8] >> (entry.Record % 8)) & 1);
    if (it == entries.end() && !recordInUse) continue;
    if (it == entries.end()) return {Kind::Silent, path + " lost without a word"};
    if (it->second == entry) continue;
    EngineEntry restated = entry;
    if (mutation.target == TableMutation::Target::Record && entry.Record == mutation.record)
      restated.Size = StatedSize(table.records[mutation.record].second).value_or(entry.Size);
    if (it->second != restated) return {Kind::Silent, path + " changed without a word"};
  }
  for (const auto& [path, entry] : entries)
    if (!clean.contains(path)) return {Kind::Silent, path + " invented"};
  return {Kind::Unchanged, ""};
}

// A small image, its sound scan and a copy of it to mutate and restore in turn.
struct MutationBench {
  std::string image = SmallImage("mutation-table", {});
  DiskTable clean = ReadDiskTable(image);
  std::map<std::string, EngineEntry> cleanEntries;
  std::string damaged = CopyWithEditedRecords(image, "mutated", {});

  MutationBench() {
    scan::TNTFS_FILES sound(scan::TVolumeSource{image, u"/mnt/image", 0}, false);
    sound.ProcessMFTRecords(true);
    sound.CalculateDirSizes(true);
    EXPECT_EQ(sound.Warnings, std::vector<std::string>{});
    cleanEntries = EngineEntries(sound);
  }

  // Scans the image with the mutation and a dump of it: judge(judgement, dump) for each
  // that was read; false when the volume was refused with an error.
  template <typename OnJudgement>
  bool Run(const TableMutation& mutation, OnJudgement onJudgement) {
    const DiskTable table = Mutated(clean, mutation);
    WriteMutatedPart(damaged, table, mutation);
    struct Restore {
      MutationBench& bench;
      const TableMutation& mutation;
      ~Restore() { WriteMutatedPart(bench.damaged, bench.clean, mutation); }
    } restore{*this, mutation};
    std::unique_ptr<scan::TNTFS_FILES> engine;
    try {
      engine = std::make_unique<scan::TNTFS_FILES>(scan::TVolumeSource{damaged, u"/mnt/image", 0}, false);
    } catch (const scan::EScanError&) {
      return false;  // a volume that cannot be read is told as an error
    }
    engine->ProcessMFTRecords(true);
    engine->CalculateDirSizes(true);
    if (engine->WasError) return false;
    onJudgement(Judge(*engine, table, mutation, cleanEntries, false), false);
    {
      std::ofstream out(TestTempFolder() + "/mutated.mft", std::ios::binary | std::ios::trunc);
      scan::TNTFS_FILES writer(scan::TVolumeSource{damaged, u"/mnt/image", 0}, false);
      writer.SaveFileToStream(writer.GetMFTRecord(), out, true);
    }
    scan::TNTFS_FILES dump(scan::TDumpSource{TestTempFolder() + "/mutated.mft"}, false);
    dump.ProcessMFTRecords(true);
    dump.CalculateDirSizes(true);
    if (!dump.WasError) onJudgement(Judge(dump, table, mutation, cleanEntries, true), true);
    return true;
  }
};

TEST(NtfsMutation, EveryMutatedTableShowsOrCountsEveryRecordInUse) {
  MutationBench bench;
  // The structure of records and the bitmap; names have a test of their own.
  std::vector<TableMutation> structure;
  for (const TableMutation& mutation : scan::testing::AllMutations(bench.clean.records, bench.clean.records.size()))
    if (mutation.field.kind < scan::testing::TableField::Kind::NameFolder) structure.push_back(mutation);
  const std::vector<TableMutation> sample = scan::testing::SampleMutations(structure, kMutations, 47);
  std::size_t told = 0, refused = 0;
  for (const TableMutation& mutation : sample) {
    SCOPED_TRACE(mutation.Describe());
    const bool read = bench.Run(mutation, [&](const Judgement& judgement, bool dump) {
      EXPECT_NE(judgement.kind, Judgement::Kind::Silent) << (dump ? "dump: " : "image: ") << judgement.why;
      if (!dump) told += judgement.kind == Judgement::Kind::Told;
    });
    refused += !read;
  }
  std::printf("mutations: %zu, told: %zu, refused: %zu\n", sample.size(), told, refused);
  // Most fields of a record change nothing that is shown (sequence numbers, ids, ...);
  // a mutator that damaged none would no longer reach the decoder.
  EXPECT_GT(told + refused, sample.size() / 8);
}

// The values of names (their folders, namespaces, lengths and characters), over an image
// and its dump: each input is told or unchanged, never silent. A name moved into another
// folder the table holds is a move only the folder indexes could tell: set apart.
TEST(NtfsMutation, EveryMutatedNameIsToldOrUnchanged) {
  MutationBench bench;
  std::vector<TableMutation> names;
  for (const TableMutation& mutation : scan::testing::AllMutations(bench.clean.records, 0))
    if (mutation.field.kind >= scan::testing::TableField::Kind::NameFolder) names.push_back(mutation);
  const std::vector<TableMutation> sample = scan::testing::SampleMutations(names, kNameMutations, 59);
  struct Row {
    std::size_t cases = 0, told = 0, unchanged = 0, silent = 0;
  };
  std::map<std::string, Row> rows;
  std::size_t movedToAFolder = 0, refused = 0;
  for (const TableMutation& mutation : sample) {
    SCOPED_TRACE(mutation.Describe());
    if (MovesANameIntoAFolder(bench.clean, mutation)) {
      ++movedToAFolder;
      continue;
    }
    std::string kind = mutation.field.name;
    if (const std::size_t unit = kind.find(" unit "); unit != std::string::npos) kind.erase(unit + 5);
    refused += !bench.Run(mutation, [&](const Judgement& judgement, bool dump) {
      Row& row = rows[kind + (dump ? " (dump)" : " (image)")];
      ++row.cases;
      row.told += judgement.kind == Judgement::Kind::Told;
      row.unchanged += judgement.kind == Judgement::Kind::Unchanged;
      row.silent += judgement.kind == Judgement::Kind::Silent;
      EXPECT_NE(judgement.kind, Judgement::Kind::Silent) << (dump ? "dump: " : "image: ") << judgement.why;
    });
  }
  Row total;
  std::printf("%-44s %6s %6s %10s %7s\n", "kind", "cases", "told", "unchanged", "silent");
  for (const auto& [kind, row] : rows) {
    std::printf("%-44s %6zu %6zu %10zu %7zu\n", kind.c_str(), row.cases, row.told, row.unchanged, row.silent);
    total.cases += row.cases;
    total.told += row.told;
    total.unchanged += row.unchanged;
    total.silent += row.silent;
  }
  std::printf("%-44s %6zu %6zu %10zu %7zu\n", "all", total.cases, total.told, total.unchanged, total.silent);
  std::printf("moved into another folder (set apart): %zu, refused: %zu\n", movedToAFolder, refused);
  EXPECT_EQ(total.silent, 0u);
  EXPECT_GT(total.told, total.cases / 2) << "names broken so that they cannot be one are told";
}

}  // namespace
}  // namespace veltrum::testing
