// Tables damaged inside records that pass their header checks: whatever a damaged record
// costs, every entry of the clean image is either still there or covered by the count
// the warning tells.
#include <array>
#include <cstring>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "scan/NtfsFiles.h"
#include "tests/scan/ntfs/EngineEntries.h"
#include "tests/scan/ntfs/NtfsTestImages.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/scan/support/TableLosses.h"

namespace veltrum::testing {
namespace {

using scan::testing::FindAttribute;
using scan::testing::Get16;
using scan::testing::ToldLosses;

std::unique_ptr<scan::TNTFS_FILES> ScanDamagedImage(const std::string& image) {
  auto engine = std::make_unique<scan::TNTFS_FILES>(scan::TVolumeSource{image, u"/mnt/image", 0}, false);
  engine->ProcessMFTRecords(true);
  engine->CalculateDirSizes(true);
  return engine;
}

// The records of the clean scan that are gone from the damaged one while their folder
// is still there: each stands for a loss the warning must count. An entry that kept its
// record number (renamed) or its path (its record read as another's) is not lost.
std::set<std::uint64_t> LostTops(const std::map<std::string, EngineEntry>& clean,
                                 const std::map<std::string, EngineEntry>& damaged) {
  std::set<std::uint64_t> records;
  for (const auto& [path, entry] : damaged) records.insert(entry.Record);
  const auto present = [&](const std::string& path) {
    if (path.empty()) return true;  // the root
    const auto it = clean.find(path);
    return damaged.count(path) > 0 || (it != clean.end() && records.count(it->second.Record) > 0);
  };
  std::set<std::uint64_t> tops;
  for (const auto& [path, entry] : clean) {
    const std::size_t slash = path.rfind('/');
    if (!present(path) && present(slash == std::string::npos ? std::string() : path.substr(0, slash)))
      tops.insert(entry.Record);
  }
  return tops;
}

void PutAt(std::span<std::uint8_t> record, std::size_t at, std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) record[at + i] = std::uint8_t(value >> (8 * i));
}

// The offset of the value of a record's first attribute of the given type.
std::size_t ValueOf(std::span<const std::uint8_t> record, std::uint32_t type) {
  const std::size_t attribute = FindAttribute(record, type).value();
  return attribute + Get16(record, attribute + 0x14);
}

// Edits of raw records, by the path of the entry a record holds in the clean image.
using Records = std::map<std::string, std::uint64_t>;
using Edits = std::vector<std::pair<std::uint64_t, RecordEdit>>;

struct DamageCase {
  const char* name;
  std::function<Edits(const Records&)> edits;
  std::uint64_t told;  // records the warning counts
  std::function<void(const std::map<std::string, EngineEntry>&)> check = nullptr;
};

TEST(NtfsDamage, EveryEntryIsKeptOrCounted) {
  const std::string image = SmallImage("damage-table-source", {});
  const auto cleanEngine = ScanDamagedImage(image);
  ASSERT_TRUE(cleanEngine->Warnings.empty()) << cleanEngine->Warnings.front();
  const std::map<std::string, EngineEntry> clean = EngineEntries(*cleanEngine);
  Records records;
  for (const FlsEntry& e : FlsListing(image)) records[e.Path] = e.Record;
  const std::uint64_t unused = 20;  // a reserved record no file uses
  ASSERT_GT(records.at("alpha/beta"), unused);

  const DamageCase cases[] = {
      {"file name attribute of another type",
       [](const Records& r) {
         return Edits{{r.at("alpha/one.txt"), [](std::span<std::uint8_t> b) {
                         PutAt(b, FindAttribute(b, 0x30).value(), 0x40, 4);
                       }}};
       },
       1},
      {"parent past the end of the table",
       [](const Records& r) {
         return Edits{{r.at("alpha/one.txt"), [](std::span<std::uint8_t> b) { PutAt(b, ValueOf(b, 0x30), 0x7FFFFF, 6); }}};
       },
       1},
      {"parent that is a file",
       [](const Records& r) {
         const std::uint64_t file = r.at("three");
         return Edits{{r.at("alpha/one.txt"), [file](std::span<std::uint8_t> b) { PutAt(b, ValueOf(b, 0x30), file, 6); }}};
       },
       1},
      {"folder below its own sub-folder",
       [](const Records& r) {
         const std::uint64_t beta = r.at("alpha/beta");
         return Edits{{r.at("alpha"), [beta](std::span<std::uint8_t> b) { PutAt(b, ValueOf(b, 0x30), beta, 6); }}};
       },
       1},
      {"base reference to an earlier unused record",
       [unused](const Records& r) {
         return Edits{{r.at("alpha/beta"), [=](std::span<std::uint8_t> b) { PutAt(b, 0x20, unused, 6); }}};
       },
       1},
      {"base reference to itself",
       [](const Records& r) {
         const std::uint64_t beta = r.at("alpha/beta");
         return Edits{{beta, [beta](std::span<std::uint8_t> b) { PutAt(b, 0x20, beta, 6); }}};
       },
       1},
      {"base reference to a later unused record",
       [unused](const Records&) {
         return Edits{{11, [=](std::span<std::uint8_t> b) { PutAt(b, 0x20, unused, 6); }}};
       },
       1},
      {"resident value longer than its attribute",
       [](const Records& r) {
         return Edits{{r.at("alpha/one.txt"), [](std::span<std::uint8_t> b) {
                         PutAt(b, FindAttribute(b, 0x80).value() + 0x10, 0xFF000000, 4);
                       }}};
       },
       1,
       [](const std::map<std::string, EngineEntry>& entries) { EXPECT_EQ(entries.at("alpha/one.txt").Size, 0u); }},
      {"data size beyond the allocation",
       [](const Records& r) {
         return Edits{{r.at("three"), [](std::span<std::uint8_t> b) {
                         PutAt(b, FindAttribute(b, 0x80).value() + 0x30, 0xFF00000000, 8);
                       }}};
       },
       1, [](const std::map<std::string, EngineEntry>& entries) { EXPECT_EQ(entries.at("three").Size, 0u); }},
      {"zeroed root",
       [](const Records&) {
         return Edits{{5, [](std::span<std::uint8_t> b) { std::fill(b.begin(), b.end(), 0); }}};
       },
       1},
      {"system file without its folder",
       [](const Records&) { return Edits{{7, [](std::span<std::uint8_t> b) { PutAt(b, ValueOf(b, 0x30), 0, 6); }}}; },
       1},
      {"torn folder",
       [](const Records& r) { return Edits{{r.at("alpha/beta"), [](std::span<std::uint8_t> b) { b[510] ^= 0xFF; }}}; },
       1},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto engine = ScanDamagedImage(CopyWithEditedRecords(image, "damage-table", c.edits(records)));
    EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage;
    const std::map<std::string, EngineEntry> damaged = EngineEntries(*engine);
    const std::uint64_t told = ToldLosses(engine->Warnings);
    EXPECT_EQ(told, c.told) << ::testing::PrintToString(engine->Warnings);
    EXPECT_LE(LostTops(clean, damaged).size(), told);
    if (c.check) c.check(damaged);
  }
}

// Record 0 is read like any other record: the table's own row has the dates the volume
// gave it (once it always showed 1601/01/01).
TEST(NtfsDamage, TheTablesOwnRowHasItsDates) {
  const auto engine = ScanDamagedImage(SmallImage("table-dates", {}));
  const auto dates = [&](std::uint64_t record) {
    const scan::TMFT_RECORD& r = *engine->FFileList.at(engine->FindFileListIndex(record));
    return std::array<double, 3>{r.ModifiedDate, r.CreatedDate, r.LastAccessDate};
  };
  EXPECT_GT(dates(0)[0], 40000) << "a date after 2009";
  EXPECT_EQ(dates(0), dates(1)) << "$MFT and $MFTMirr were made together";
}

}  // namespace
}  // namespace veltrum::testing
