// The structure-aware mutator over a small image and its dump: one field of the table
// changed at a time (record headers, attribute headers, run lists, the table's bitmap,
// record 0's sizes, the values of names), and on every result the invariants of a
// damaged table hold:
// every record the table marks in use is shown or counted, nothing shown is larger than
// the volume, and no value changes without a word.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/NtfsVolume.h"
#include "scan/NtfsFiles.h"
#include "tests/scan/ntfs/AccountMutations.h"
#include "tests/scan/ntfs/DiskTable.h"
#include "tests/scan/ntfs/EngineEntries.h"
#include "tests/scan/ntfs/NtfsTestImages.h"
#include "tests/scan/support/EngineInternals.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/scan/support/TableLosses.h"
#include "tests/scan/support/TableMutator.h"
#include "tests/support/CampaignSample.h"
#include "tests/support/MessageTexts.h"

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
                              ::testing::PrintToString(EnglishTexts(engine.Warnings))};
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
    EXPECT_EQ(EnglishTexts(sound.Warnings), std::vector<std::string>{});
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

// A copy of the image with a file whose attribute list lies in its record, as another
// driver keeps small lists: "crafted.bin" in the root, with two further names in two
// extension records, the second of which holds the later segment of its (sparse) data.
// Written into the first three records not in use, marked in use in the table's bitmap.
std::string WithResidentListFile(const std::string& image, const std::string& name) {
  using namespace scan::testing;
  const DiskTable table = ReadDiskTable(image);
  std::vector<std::uint32_t> slots;
  for (std::uint64_t n = 24; n < table.records.size() && slots.size() < 3; ++n)
    if (((table.bitmap[n / 8] >> (n % 8)) & 1) == 0) slots.push_back(std::uint32_t(n));
  if (slots.size() < 3) throw std::runtime_error("no room for the crafted file");
  const std::uint64_t root = FileReference(5, std::uint16_t(ReadField(table.records[5].second, 0x10, 2)));
  const std::uint64_t time = FileTime(2024, 1, 2, 3, 4, 5);
  const std::uint64_t base = FileReference(slots[0]);
  const std::vector<std::vector<std::uint8_t>> records{
      RecordBuilder(1024).InUse().RecordNumber(slots[0]).StandardInformation(time, time, time, 0x20)
          .AttributeList({{0x10, base}, {0x30, base}, {0x30, FileReference(slots[1])}, {0x30, FileReference(slots[2])},
                          {0x80, base}, {0x80, FileReference(slots[2]), 4}})
          .FileName(root, u"crafted.bin").NonResidentSegment(0, {{4, std::nullopt}}, 8 * 4096, 30000).Build(),
      RecordBuilder(1024).InUse().RecordNumber(slots[1]).BaseRecord(base).FileName(root, u"crafted link one.bin")
          .Build(),
      RecordBuilder(1024).InUse().RecordNumber(slots[2]).BaseRecord(base).FileName(root, u"crafted link two.bin")
          .NonResidentSegment(4, {{4, std::nullopt}}).Build()};
  const std::string copy = CopyWithEditedRecords(image, name, {});
  std::vector<ImagePatch> patches;
  std::vector<std::uint8_t> bitmap = table.bitmap;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    patches.push_back({table.offsets[slots[i]], records[i]});
    bitmap[slots[i] / 8] |= std::uint8_t(1u << (slots[i] % 8));
  }
  for (const std::uint32_t slot : slots) patches.push_back({table.bitmapOffset + slot / 8, {bitmap[slot / 8]}});
  ApplyPatches(copy, patches);
  return copy;
}

// What one scan of a mutated table gave.
enum class Outcome { Refused, Told, Unchanged, Silent, Limit };

// Told: warned (and every record in use shown or counted, nothing larger than the
// volume); unchanged: no warning and every entry as the sound scan showed it, but for
// those of records the input's own accounting no longer holds in use; anything else is
// silent. listOutside: in a dump, a silent result is the documented limit.
Outcome Judge(scan::TNTFS_FILES& engine, const DiskTable& table, const std::vector<std::uint8_t>& inUse,
              const std::map<std::string, EngineEntry>& clean, bool listOutside) {
  if (engine.WasError) return Outcome::Refused;
  const bool held = scan::testing::SilentlyLostRecords(engine, table.records, inUse).empty() &&
                    scan::testing::SizesFitTheVolume(engine, table.capacity);
  if (held && !engine.Warnings.empty()) return Outcome::Told;
  const std::map<std::string, EngineEntry> entries = EngineEntries(engine);
  bool same = held;
  for (const auto& [path, entry] : clean) {
    const auto it = entries.find(path);
    const bool recordInUse = entry.Record / 8 < inUse.size() && ((inUse[entry.Record / 8] >> (entry.Record % 8)) & 1);
    if (it == entries.end() && !recordInUse) continue;
    same &= it != entries.end() && it->second == entry;
  }
  for (const auto& [path, entry] : entries) same &= clean.contains(path);
  if (same) return Outcome::Unchanged;
  return listOutside ? Outcome::Limit : Outcome::Silent;
}

// What an account campaign found, per kind of mutation and per input (image, dump).
struct AccountRow {
  std::size_t cases = 0, told = 0, unchanged = 0, silent = 0, limit = 0, valid = 0, falseAlarms = 0;
};

// A sound image to break one way at a time, its sound scans, and the copy broken: each
// mutation is scanned in the copy and in a dump of it, its outcomes tallied in rows by
// kind; the sound image and its dump are valid inputs too. A mutation marked valid must
// change nothing and tell nothing. name: of the copies in the test folder.
class AccountCampaign {
 public:
  AccountCampaign(const std::string& image, const std::string& name, std::map<std::string, AccountRow>& rows)
      : rows_(rows), dumpPath_(TestTempFolder() + "/" + name + ".mft"),
        damaged_(CopyWithEditedRecords(image, name + "-mutated", {})) {
    const DiskTable clean = ReadDiskTable(image);
    const auto soundImage = ScanImage(image);
    const auto soundDump = ScanDump(image);
    AccountRow& sound = rows_["sound input, image and dump"];
    sound.cases += 2;
    sound.valid += 2;
    sound.falseAlarms += !soundImage->Warnings.empty() + !soundDump->Warnings.empty();
    EXPECT_EQ(EnglishTexts(soundImage->Warnings), std::vector<std::string>{});
    EXPECT_EQ(EnglishTexts(soundDump->Warnings), std::vector<std::string>{});
    cleanImage_ = EngineEntries(*soundImage);
    cleanDump_ = EngineEntries(*soundDump);
    // The bases whose list lies in clusters of its own, which a dump does not hold.
    for (const auto& [n, raw] : clean.records) {
      std::vector<std::uint8_t> record = raw;
      if (platform::ApplyNtfsFixups(record))
        if (const auto list = scan::testing::FindAttribute(record, 0x20); list && record[*list + 8] != 0)
          listOutside_.insert(n);
    }
  }

  void Run(const AccountMutation& mutation) {
    SCOPED_TRACE(mutation.description);
    const std::vector<ImagePatch> before = ApplyPatches(damaged_, mutation.patches);
    std::optional<DiskTable> table;
    try {
      table = ReadDiskTable(damaged_);
    } catch (const std::exception&) {
      // A volume whose table cannot be found is refused, and gives no dump.
      Tally(mutation, false, Outcome::Refused);
    }
    // A dump holds the records only: one of an image whose list clusters changed is the
    // sound dump byte for byte.
    for (const bool dump : {false, true})
      if (table && !(dump && mutation.kind == "list entry (clusters)")) Tally(mutation, dump, Scan(mutation, *table, dump));
    ApplyPatches(damaged_, before);
  }

 private:
  static std::unique_ptr<scan::TNTFS_FILES> ScanImage(const std::string& path) {
    auto engine = std::make_unique<scan::TNTFS_FILES>(scan::TVolumeSource{path, u"/mnt/image", 0}, false);
    engine->ProcessMFTRecords(true);
    engine->CalculateDirSizes(true);
    return engine;
  }

  std::unique_ptr<scan::TNTFS_FILES> ScanDump(const std::string& path) const {
    {
      std::ofstream out(dumpPath_, std::ios::binary | std::ios::trunc);
      scan::TNTFS_FILES writer(scan::TVolumeSource{path, u"/mnt/image", 0}, false);
      writer.SaveFileToStream(writer.GetMFTRecord(), out, true);
    }
    auto engine = std::make_unique<scan::TNTFS_FILES>(scan::TDumpSource{dumpPath_}, false);
    engine->ProcessMFTRecords(true);
    engine->CalculateDirSizes(true);
    return engine;
  }

  Outcome Scan(const AccountMutation& mutation, const DiskTable& table, bool dump) const {
    try {
      const auto engine = dump ? ScanDump(damaged_) : ScanImage(damaged_);
      const std::vector<std::uint8_t> inUse = dump ? scan::testing::HeaderInUseBitmap(table.records) : table.bitmap;
      return Judge(*engine, table, inUse, dump ? cleanDump_ : cleanImage_, dump && listOutside_.contains(mutation.base));
    } catch (const scan::EScanError&) {
      return Outcome::Refused;
    }
  }

  void Tally(const AccountMutation& mutation, bool dump, Outcome outcome) {
    AccountRow& row = rows_[mutation.kind + (dump ? ", dump" : ", image")];
    ++row.cases;
    row.told += outcome == Outcome::Told || outcome == Outcome::Refused;
    row.unchanged += outcome == Outcome::Unchanged;
    row.limit += outcome == Outcome::Limit;
    row.silent += outcome == Outcome::Silent;
    EXPECT_NE(outcome, Outcome::Silent) << (dump ? "dump: " : "image: ") << mutation.description;
    if (!mutation.valid) return;
    ++row.valid;
    row.falseAlarms += outcome != Outcome::Unchanged;
    EXPECT_EQ(outcome, Outcome::Unchanged) << (dump ? "dump" : "image") << ": a sound volume told as damaged";
  }

  std::map<std::string, AccountRow>& rows_;
  std::string dumpPath_;
  std::string damaged_;
  std::map<std::string, EngineEntry> cleanImage_, cleanDump_;
  std::set<std::uint64_t> listOutside_;
};

// Prints a campaign's table, kind by kind, and holds what every campaign must: no
// damage passes silently and no valid input is told as damaged.
void ExpectNothingSilentAndNoFalseAlarm(const std::map<std::string, AccountRow>& rows) {
  AccountRow total;
  std::printf("%-30s %6s %6s %9s %6s %6s %6s %s\n", "kind", "cases", "told", "unchanged", "silent", "limit", "valid",
              "false alarms");
  for (const auto& [kind, row] : rows) {
    std::printf("%-30s %6zu %6zu %9zu %6zu %6zu %6zu %zu\n", kind.c_str(), row.cases, row.told, row.unchanged,
                row.silent, row.limit, row.valid, row.falseAlarms);
    for (auto [sum, part] : {std::pair{&total.cases, row.cases}, {&total.told, row.told}, {&total.unchanged, row.unchanged},
                             {&total.silent, row.silent}, {&total.limit, row.limit}, {&total.valid, row.valid},
                             {&total.falseAlarms, row.falseAlarms}})
      *sum += part;
  }
  std::printf("%-30s %6zu %6zu %9zu %6zu %6zu %6zu %zu\n", "all", total.cases, total.told, total.unchanged,
              total.silent, total.limit, total.valid, total.falseAlarms);
  EXPECT_GT(total.cases, 0u);
  EXPECT_EQ(total.silent, 0u);
  EXPECT_EQ(total.falseAlarms, 0u);
}

// The image with extension records (names, later segments, lists in a record and in
// clusters of their own), made once for the campaigns over it.
const std::string& AccountsImage() {
  static const std::string accounts = WithResidentListFile(ExtensionRecordsImage(), "accounts-source");
  return accounts;
}

// The accounts records keep of other records, broken one way at a time over the image
// with extension records: relations between records, VCN ranges, list entries. Every
// result, of the image and of its dump, is told or unchanged, and a valid input tells
// nothing; a dump lacks a list that lies in clusters, which is the one limit, counted
// apart. The campaigns are tests of their own, and the sanitizers run a quarter of each
// (each scan reads the image about four times), so that each ends well within a test's
// time on a small, busy machine.
constexpr TCampaignSample kSanitizedShare(4);

TEST(NtfsMutation, EveryBrokenAccountIsToldOrChangesNothing) {
  std::map<std::string, AccountRow> rows;
  const std::string& accounts = AccountsImage();
  const DiskTable accountsTable = ReadDiskTable(accounts);
  std::vector<std::uint64_t> bases{5};
  {
    const auto sound = std::make_unique<scan::TNTFS_FILES>(scan::TVolumeSource{accounts, u"/mnt/image", 0}, false);
    sound->ProcessMFTRecords(true);
    const std::map<std::string, EngineEntry> entries = EngineEntries(*sound);
    for (const char* path : {"links", "frag", "links/target.dat", "links/many.dat", "frag/big.bin", "frag/other.bin",
                             "crafted.bin"})
      bases.push_back(entries.at(path).Record);
  }
  const std::vector<AccountMutation> all = AllAccountMutations(accounts, accountsTable, bases);
  ASSERT_GE(all.size(), 500u);
  AccountCampaign onAccounts(accounts, "accounts", rows);
  for (std::size_t i = 0; i < all.size(); ++i)
    if (kSanitizedShare.Takes(i)) onAccounts.Run(all[i]);
  ExpectNothingSilentAndNoFalseAlarm(rows);
}

// The names records keep, broken one way at a time: a header's count against its names,
// the kinds of names, two names of one folder, an extension record's flags, lists that
// cannot be read; over the image with extension records, over an image of names as the
// driver keeps them (short names beside long ones, a folder's short name), and over the
// table the driver grew until $MFT's name moved into an extension record (its own
// records: $MFT, its extension records, the root).
TEST(NtfsMutation, EveryBrokenNameAccountIsToldOrChangesNothing) {
  std::map<std::string, AccountRow> rows;
  const auto runSample = [](AccountCampaign& campaign, const std::vector<AccountMutation>& mutations) {
    for (std::size_t i = 0; i < mutations.size(); ++i)
      if (kSanitizedShare.Takes(i)) campaign.Run(mutations[i]);
  };
  AccountCampaign onAccounts(AccountsImage(), "accounts-names", rows);
  runSample(onAccounts, AllNameMutations(ReadDiskTable(AccountsImage())));

  const std::string& names = NamesNtfsImage().Path;
  AccountCampaign onNames(names, "names-campaign", rows);
  runSample(onNames, AllNameMutations(ReadDiskTable(names)));

  AccountCampaign onGrownTable(GrownTableImage(), "grown-campaign", rows);
  std::vector<AccountMutation> ownRecords = AllNameMutations(ReadDiskTable(GrownTableImage()));
  std::erase_if(ownRecords, [](const AccountMutation& mutation) { return mutation.base != 0 && mutation.base != 5; });
  runSample(onGrownTable, ownRecords);
  ExpectNothingSilentAndNoFalseAlarm(rows);
}

}  // namespace
}  // namespace veltrum::testing
