// Tables damaged inside records that pass their header checks: whatever a damaged record
// costs, every entry of the clean image is either still there or covered by the count
// the warning tells.
#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "platform/NtfsVolume.h"
#include "scan/NtfsFiles.h"
#include "tests/scan/ntfs/DamagedScans.h"
#include "tests/scan/ntfs/DiskTable.h"
#include "tests/scan/ntfs/EngineEntries.h"
#include "tests/scan/ntfs/NtfsTestImages.h"
#include "tests/scan/support/EngineInternals.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/scan/support/TableLosses.h"
#include "tests/scan/support/TableMutator.h"
#include "tests/support/MessageTexts.h"

namespace veltrum::testing {
namespace {

using scan::testing::FindAttribute;
using scan::testing::Get16;
using scan::testing::Get32;
using scan::testing::ToldLosses;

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

std::uint64_t Get64(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint64_t(Get32(b, at)) | std::uint64_t(Get32(b, at + 4)) << 32;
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
  ASSERT_TRUE(cleanEngine->Warnings.empty()) << cleanEngine->Warnings.front().English();
  const std::map<std::string, EngineEntry> clean = EngineEntries(*cleanEngine);
  Records records;
  for (const FlsEntry& e : FlsListing(image)) records[e.Path] = e.Record;
  static constexpr std::uint64_t unused = 20;  // a reserved record no file uses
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
      // The loop is noted once; the 43 other records of alpha's tree are left out with it.
      {"folder below its own sub-folder",
       [](const Records& r) {
         const std::uint64_t beta = r.at("alpha/beta");
         return Edits{{r.at("alpha"), [beta](std::span<std::uint8_t> b) { PutAt(b, ValueOf(b, 0x30), beta, 6); }}};
       },
       44},
      {"base reference to an earlier unused record",
       [](const Records& r) {
         return Edits{{r.at("alpha/beta"), [](std::span<std::uint8_t> b) { PutAt(b, 0x20, unused, 6); }}};
       },
       1},
      {"base reference to itself",
       [](const Records& r) {
         const std::uint64_t beta = r.at("alpha/beta");
         return Edits{{beta, [beta](std::span<std::uint8_t> b) { PutAt(b, 0x20, beta, 6); }}};
       },
       1},
      {"base reference to a later unused record",
       [](const Records&) {
         return Edits{{11, [](std::span<std::uint8_t> b) { PutAt(b, 0x20, unused, 6); }}};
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
      // beta and the 41 files it holds.
      {"torn folder",
       [](const Records& r) { return Edits{{r.at("alpha/beta"), [](std::span<std::uint8_t> b) { b[510] ^= 0xFF; }}}; },
       42},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto engine = ScanDamagedImage(CopyWithEditedRecords(image, "damage-table", c.edits(records)));
    EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
    const std::map<std::string, EngineEntry> damaged = EngineEntries(*engine);
    const std::uint64_t told = ToldLosses(EnglishTexts(engine->Warnings));
    EXPECT_EQ(told, c.told) << ::testing::PrintToString(EnglishTexts(engine->Warnings));
    EXPECT_LE(LostTops(clean, damaged).size(), told);
    if (c.check) c.check(damaged);
  }
}

// Writes value (width bytes) over the header field at offset of a record's first $DATA
// (record 0's: the table's data).
RecordEdit TableDataField(std::size_t offset, std::uint64_t value, std::size_t width = 8) {
  return [=](std::span<std::uint8_t> b) { PutAt(b, FindAttribute(b, 0x80).value() + offset, value, width); };
}

// The first run of a record's first non-resident $DATA: its header's place.
std::size_t FirstRun(std::span<const std::uint8_t> record) {
  const std::size_t data = FindAttribute(record, 0x80).value();
  return data + Get16(record, data + 0x20);
}

// A file's only run made to map `clusters` clusters from cluster `lcn`, its last VCN and
// allocated size following: a record sound in itself that claims clusters other files hold.
RecordEdit ClaimClusters(std::uint64_t clusters, std::uint64_t lcn) {
  return [=](std::span<std::uint8_t> b) {
    const std::size_t data = FindAttribute(b, 0x80).value();
    const std::size_t run = data + Get16(b, data + 0x20);
    b[run] = 0x32;  // two length bytes, three offset bytes
    PutAt(b, run + 1, clusters, 2);
    PutAt(b, run + 3, lcn, 3);
    b[run + 6] = 0;
    PutAt(b, data + 0x18, clusters - 1, 8);
    PutAt(b, data + 0x28, clusters * 4096, 8);
  };
}

// The entry at a path, or a failure and an empty entry when the scan lost it.
EngineEntry EntryAt(const std::map<std::string, EngineEntry>& entries, const std::string& path) {
  const auto it = entries.find(path);
  if (it != entries.end()) return it->second;
  ADD_FAILURE() << path << " is gone";
  return {};
}

struct ShapeCase {
  const char* name;
  std::function<NumberedEdits(const Records&)> edits;
  std::vector<std::string> imageWarnings;  // what a scan of the damaged image tells
  std::vector<std::string> dumpWarnings;   // what a scan of its dump tells
  std::function<void(const std::map<std::string, EngineEntry>&)> check = nullptr;
};

// Every shape of damage that once lost records or changed sizes without a word: each is
// now told by the reconciliation of the pass with the table's own accounting, or by the
// rule that a record is what its attributes say, in a scan of the image and of its dump.
TEST(NtfsDamage, EveryShapeOfDamageIsTold) {
  const std::string image = SmallImage("shapes-source", {});
  Records records;
  for (const FlsEntry& e : FlsListing(image)) records[e.Path] = e.Record;
  const std::uint64_t tableRecords = RunCommand("icat " + Quote(image) + " 0").size() / 1024;
  const std::string reach40 = "the table's runs reach 40 of " + std::to_string(tableRecords) + " records";
  // Its dump holds every record (those the runs do not reach fetched one by one), and its
  // trailer the length the runs reach.
  const std::string dumpLengths40 = "the dump's trailer states 40960 bytes of its table, its record 0 " +
                                    std::to_string(tableRecords * 1024) +
                                    " bytes; its records were read as far as the longer goes";
  const auto leftOut = [](std::uint64_t n, bool more) {
    return std::to_string(n) + (more ? " more" : "") + (n == 1 ? " record" : " records") +
           " that the table marks in use " + (n == 1 ? "was" : "were") + " left out";
  };
  // Each damaged record here is still shown, as far as it could be read.
  const std::string oneDamaged = DamagedShown(1);
  // The records the table's bitmap marks in use from record 40 on.
  const std::string bitmap = RunCommand("icat " + Quote(image) + " 0-176");
  std::uint64_t inUseFrom40 = 0;
  for (std::uint64_t n = 40; n < tableRecords; ++n) inUseFrom40 += (std::uint8_t(bitmap[n / 8]) >> (n % 8)) & 1;
  // What the files take beyond the clusters in use once "three" claims 8,000 clusters
  // instead of its 256.
  const auto sound = ScanDamagedImage(image);
  const std::uint64_t used = std::uint64_t(Internals(*sound).FVolData.TotalClusters - Internals(*sound).FVolData.FreeClusters) * 4096;
  const std::uint64_t claimed = std::uint64_t(sound->FFileList[0]->SubFoldersTotSizeAlloc) + (8000 - 256) * 4096 - used;
  const std::uint64_t tableStart = std::uint64_t(Internals(*sound).FVolData.MftStartLcn);
  const std::map<std::string, EngineEntry> clean = EngineEntries(*sound);
  const std::string claimedTwice =
      "the files take " + std::to_string(claimed) + " bytes more than the volume marks in use; some clusters are claimed twice";

  // Record 0's bitmap of records in use with sizes of its header (at their offsets)
  // changed, and what a scan tells of one that covers fewer records than the table.
  const auto bitmapSizes = [](std::vector<std::pair<std::size_t, std::uint64_t>> sizes) {
    return [sizes](const Records&) {
      return NumberedEdits{{0, FixedUp([sizes](std::span<std::uint8_t> b) {
                              const std::size_t bitmap = FindAttribute(b, 0xB0).value();
                              for (const auto& [offset, value] : sizes) PutAt(b, bitmap + offset, value, 8);
                            })}};
    };
  };
  const auto bitmapCovers = [&](std::uint64_t records) {
    return "the table's bitmap of records in use covers " + std::to_string(records) + " of " +
           std::to_string(tableRecords) + " records; past it, records are taken as in use where their headers say so";
  };
  // The upper-case file's data size (and its valid size) changed: the cluster size the
  // volume states holds, the record alone is told, and every other figure stays.
  const auto upcaseSize = [&](std::uint64_t size) {
    return [size](const Records&) {
      return NumberedEdits{{10, [size](std::span<std::uint8_t> b) {
                              TableDataField(0x30, size)(b);
                              TableDataField(0x38, size)(b);
                            }}};
    };
  };
  const auto othersKept = [&](const std::map<std::string, EngineEntry>& e) {
    ASSERT_EQ(e.size(), clean.size());
    for (const auto& [path, entry] : clean) {
      if (path != "$UpCase") {
        EXPECT_EQ(EntryAt(e, path), entry) << path;
      }
    }
  };
  // "three"'s run list damaged beside a whole header, or its $DATA held twice: told, and
  // its figures are the ones its header states, once.
  const auto threeRuns = [](std::function<void(std::span<std::uint8_t>, std::size_t run)> edit) {
    return [edit](const Records& r) {
      return NumberedEdits{{r.at("three"), [edit](std::span<std::uint8_t> b) { edit(b, FirstRun(b)); }}};
    };
  };
  const auto endOfRuns = [](std::span<const std::uint8_t> b, std::size_t run) {
    return run + 1 + (b[run] & 0x0F) + (b[run] >> 4);
  };
  const auto statedFigures = [](const std::map<std::string, EngineEntry>& e) {
    EXPECT_EQ(EntryAt(e, "three").Size, 1u << 20);
    EXPECT_EQ(EntryAt(e, "three").Alloc, 1u << 20);
  };
  const auto dataTwice = [](const Records& r) {
    return NumberedEdits{{r.at("three"), FixedUp([](std::span<std::uint8_t> b) {
                            const std::size_t at = FindAttribute(b, 0x80).value(), length = Get32(b, at + 4),
                                              used = Get32(b, 0x18);
                            const std::vector<std::uint8_t> rest(b.begin() + std::ptrdiff_t(at),
                                                                 b.begin() + std::ptrdiff_t(used));
                            std::copy(rest.begin(), rest.end(), b.begin() + std::ptrdiff_t(at + length));
                            PutAt(b, 0x18, used + length, 4);
                          })}};
  };
  const ShapeCase cases[] = {
      {"a run of length 0",
       threeRuns([](std::span<std::uint8_t> b, std::size_t run) { std::fill_n(&b[run + 1], b[run] & 0x0F, 0); }),
       {oneDamaged}, {oneDamaged}, statedFigures},
      {"a run whose length takes 9 bytes",
       threeRuns([](std::span<std::uint8_t> b, std::size_t run) { b[run] = std::uint8_t((b[run] & 0xF0) | 9); }),
       {oneDamaged}, {oneDamaged}, statedFigures},
      {"a run whose offset takes 9 bytes",
       threeRuns([](std::span<std::uint8_t> b, std::size_t run) { b[run] = std::uint8_t(0x90 | (b[run] & 0x0F)); }),
       {oneDamaged}, {oneDamaged}, statedFigures},
      {"runs without their closing 0",
       threeRuns([&](std::span<std::uint8_t> b, std::size_t run) {
         const std::size_t data = FindAttribute(b, 0x80).value();
         std::fill(&b[endOfRuns(b, run)], &b[data + Get32(b, data + 4)], 0x01);
       }),
       {oneDamaged}, {oneDamaged}, statedFigures},
      {"a lowest cluster above the highest",
       threeRuns([](std::span<std::uint8_t> b, std::size_t) { TableDataField(0x18, ~std::uint64_t(1))(b); }),
       {oneDamaged}, {oneDamaged}, statedFigures},
      {"an unnamed data attribute held twice", dataTwice, {oneDamaged}, {oneDamaged}, statedFigures},
      {"the upper-case file's size halved", upcaseSize(65536), {oneDamaged}, {oneDamaged}, othersKept},
      {"the upper-case file's size a third", upcaseSize(43690), {oneDamaged}, {oneDamaged}, othersKept},
      {"the upper-case file's size of two clusters", upcaseSize(8192), {oneDamaged}, {oneDamaged}, othersKept},
      {"a file record in use that reads as zeros",
       [](const Records& r) {
         return NumberedEdits{{r.at("alpha/one.txt"), [](std::span<std::uint8_t> b) { std::fill(b.begin(), b.end(), 0); }}};
       },
       {leftOut(1, false)},
       {"1 record among the table's records in use holds only zeros; without the table's bitmap, whether it was in "
        "use is not known"}},
      // A count of 0 protects no sector: the record is torn as far as anyone can tell,
      // and no sector's last two bytes stand in for two of its name's characters.
      {"a file record whose update-sequence count is 0",
       [](const Records& r) {
         return NumberedEdits{{r.at("alpha/one.txt"), [](std::span<std::uint8_t> b) { PutAt(b, 6, 0, 2); }}};
       },
       {DamagedLeftOut(1)}, {DamagedLeftOut(1)},
       [](const std::map<std::string, EngineEntry>& e) { EXPECT_FALSE(e.contains("alpha/one.txt")); }},
      {"a file record whose base reference names a folder",
       [](const Records& r) {
         const std::uint64_t alpha = r.at("alpha");
         return NumberedEdits{{r.at("alpha/one.txt"), [=](std::span<std::uint8_t> b) { PutAt(b, 0x20, alpha, 6); }}};
       },
       {oneDamaged}, {oneDamaged},
       [](const std::map<std::string, EngineEntry>& e) { EXPECT_EQ(EntryAt(e, "alpha/one.txt").Size, 100u); }},
      {"a file record whose base reference names the root",
       [](const Records& r) {
         return NumberedEdits{{r.at("three"), [](std::span<std::uint8_t> b) { PutAt(b, 0x20, 5, 6); }}};
       },
       {oneDamaged}, {oneDamaged}},
      {"an extension-like record naming a folder as its base",
       [](const Records& r) {
         const std::uint64_t alpha = r.at("alpha");
         return NumberedEdits{{r.at("alpha/one.txt"), [=](std::span<std::uint8_t> b) {
                                 PutAt(b, FindAttribute(b, 0x10).value(), 0x70, 4);  // no standard information
                                 PutAt(b, 0x20, alpha, 6);
                               }}};
       },
       {DamagedLeftOut(1)}, {DamagedLeftOut(1)}},
      // What lies past the table's initialized data reads as zeros: free records, which
      // the bitmap marks free. One it marks in use there is damage; a dump holds no
      // bitmap, and its records past that size are free.
      {"record 0's valid data length short of its size",
       [](const Records&) { return NumberedEdits{{0, TableDataField(0x38, 40 * 1024)}}; },
       {DamagedLeftOut(inUseFrom40)}, {}},
      // The table's data made as long as its allocation, its initialized data left: the
      // records past that are free, and the bitmap marks them so.
      {"record 0's data size beyond its valid data length, the bitmap marking the records past it free",
       [](const Records&) {
         return NumberedEdits{{0, [](std::span<std::uint8_t> b) {
                                 const std::size_t data = FindAttribute(b, 0x80).value();
                                 PutAt(b, data + 0x30, Get64(b, data + 0x28), 8);
                               }}};
       },
       {}, {},
       [&](const std::map<std::string, EngineEntry>& e) {
         ASSERT_EQ(e.size(), clean.size());
         for (const auto& [path, entry] : clean) {
           if (path == "$MFT") continue;  // its size is the one made longer
           EXPECT_EQ(EntryAt(e, path), entry) << path;
         }
       }},
      {"record 0's runs reaching fewer records than its size",
       [](const Records&) {
         return NumberedEdits{{0, [](std::span<std::uint8_t> b) { PutAt(b, FirstRun(b) + 1, 10, 1); }}};
       },
       {reach40, oneDamaged, leftOut(inUseFrom40, true)}, {dumpLengths40, oneDamaged}},
      {"a data size beyond the runs, masked to 48 bits once",
       [](const Records& r) {
         return NumberedEdits{{r.at("three"), [](std::span<std::uint8_t> b) {
                                 TableDataField(0x28, std::uint64_t(1) << 62)(b);
                                 TableDataField(0x30, std::uint64_t(1) << 62)(b);
                               }}};
       },
       {oneDamaged}, {oneDamaged},
       [](const std::map<std::string, EngineEntry>& e) { EXPECT_EQ(EntryAt(e, "three").Size, 0u); }},
      {"a run that leaves the volume",
       [](const Records& r) {
         return NumberedEdits{{r.at("three"), [](std::span<std::uint8_t> b) { b[FirstRun(b) + 3 + 1] = 0x7F; }}};
       },
       {oneDamaged}, {oneDamaged}},
      // Only a sparse or compressed stream leaves clusters without a place: here the
      // run is damaged, and the stream's figures are the ones its attribute states.
      {"a run without a place in a stream that is neither sparse nor compressed",
       [](const Records& r) {
         return NumberedEdits{{r.at("three"), [](std::span<std::uint8_t> b) {
                                 const std::size_t run = FirstRun(b);
                                 const unsigned lengthBytes = b[run] & 0x0F;
                                 b[run] = std::uint8_t(lengthBytes);
                                 b[run + 1 + lengthBytes] = 0;
                               }}};
       },
       {oneDamaged}, {oneDamaged},
       [](const std::map<std::string, EngineEntry>& e) {
         EXPECT_EQ(EntryAt(e, "three").Size, 1u << 20);
         EXPECT_EQ(EntryAt(e, "three").Alloc, 1u << 20);
       }},
      {"an allocated size that disagrees with the runs",
       [](const Records& r) { return NumberedEdits{{r.at("three"), TableDataField(0x28, (1 << 20) + 4096)}}; },
       {oneDamaged}, {oneDamaged}},
      {"a table larger than the volume",
       [](const Records&) {
         return NumberedEdits{{0, [](std::span<std::uint8_t> b) {
                                 TableDataField(0x28, std::uint64_t(1) << 40)(b);
                                 TableDataField(0x30, std::uint64_t(1) << 40)(b);
                               }}};
       },
       {oneDamaged}, {oneDamaged}},
      // A type no attribute has: what the attribute held (a stream's clusters, a
      // folder's index) is not known, and its loss is told.
      {"an attribute of no type",
       [](const Records& r) {
         return NumberedEdits{
             {r.at("alpha/beta"), [](std::span<std::uint8_t> b) { PutAt(b, FindAttribute(b, 0xA0).value(), 0xA8, 4); }}};
       },
       {oneDamaged}, {oneDamaged},
       [](const std::map<std::string, EngineEntry>& e) { EXPECT_EQ(EntryAt(e, "alpha/beta/n39").Size, 39000u); }},
      {"a file marked a folder",
       [](const Records& r) {
         return NumberedEdits{{r.at("three"), [](std::span<std::uint8_t> b) { b[0x16] |= 2; }}};
       },
       {oneDamaged}, {oneDamaged},
       [](const std::map<std::string, EngineEntry>& e) {
         EXPECT_FALSE(EntryAt(e, "three").Folder);
         EXPECT_EQ(EntryAt(e, "three").Size, 1u << 20);
       }},
      {"a folder marked a file",
       [](const Records& r) {
         return NumberedEdits{{r.at("alpha/beta"), [](std::span<std::uint8_t> b) { b[0x16] &= ~2; }}};
       },
       {oneDamaged}, {oneDamaged},
       [](const std::map<std::string, EngineEntry>& e) { EXPECT_TRUE(EntryAt(e, "alpha/beta").Folder); }},
      // The table's clusters are the table's: a file that claims them is damaged, its
      // figures shown as it states them.
      {"a file whose run reaches into the table's own clusters",
       [&](const Records& r) { return NumberedEdits{{r.at("three"), ClaimClusters(256, tableStart)}}; },
       {oneDamaged}, {oneDamaged},
       [](const std::map<std::string, EngineEntry>& e) { EXPECT_EQ(EntryAt(e, "three").Alloc, 1u << 20); }},
      {"a file claiming clusters other files hold",
       [](const Records& r) { return NumberedEdits{{r.at("three"), ClaimClusters(8000, 100)}}; },
       {claimedTwice}, {claimedTwice}},
      // 16,000 of the volume's 16,384 clusters: alone it fits, with the others it does
      // not; the largest claim is left out, so no total is larger than the volume.
      // The table's bitmap is its account of the records in use: one that ends before the
      // table says nothing of the records past its end, which are read by their headers,
      // and tells so. A dump holds no bitmap.
      {"a bitmap of records in use shorter than the table", bitmapSizes({{0x30, 4}, {0x38, 4}}), {bitmapCovers(32)},
       {}},
      // What lies past a bitmap's initialized data reads as zeros, which would mark the
      // records there free: its account ends there, as a shorter one's does.
      {"a bitmap of records in use initialized short of the table", bitmapSizes({{0x38, 4}}), {bitmapCovers(32)}, {}},
      {"a bitmap of records in use initialized to nothing", bitmapSizes({{0x38, 0}}), {bitmapCovers(0)}, {}},
      // A header is its record's own account: of the bytes the record holds and uses,
      // and of its place in the table.
      {"a record whose header says it uses more bytes than it holds",
       [](const Records& r) {
         return NumberedEdits{{r.at("three"), [](std::span<std::uint8_t> b) { PutAt(b, 0x18, 0x1000, 4); }}};
       },
       {oneDamaged}, {oneDamaged},
       [](const std::map<std::string, EngineEntry>& e) { EXPECT_EQ(EntryAt(e, "three").Size, 1u << 20); }},
      {"a record whose header names another record",
       [](const Records& r) {
         const std::uint64_t other = r.at("alpha/one.txt");
         return NumberedEdits{{r.at("three"), [=](std::span<std::uint8_t> b) { PutAt(b, 0x2C, other, 4); }}};
       },
       {oneDamaged}, {oneDamaged}},
      // A stream marked compressed holds its compression unit, and one marked sparse or
      // compressed the clusters it places: a header without them says more of its stream
      // than it holds; the figures are the ones it states.
      {"a stream marked compressed without a compression unit, its runs plain",
       [](const Records& r) { return NumberedEdits{{r.at("three"), TableDataField(0x0C, 0x0001, 2)}}; },
       {oneDamaged}, {oneDamaged},
       [](const std::map<std::string, EngineEntry>& e) { EXPECT_EQ(EntryAt(e, "three").Alloc, 1u << 20); }},
      {"a stream marked sparse whose header has no room for the clusters it places",
       [](const Records& r) { return NumberedEdits{{r.at("three"), TableDataField(0x0C, 0x8000, 2)}}; },
       {oneDamaged}, {oneDamaged},
       [](const std::map<std::string, EngineEntry>& e) { EXPECT_EQ(EntryAt(e, "three").Size, 1u << 20); }},
      {"files claiming more clusters than the volume has",
       [](const Records& r) { return NumberedEdits{{r.at("three"), ClaimClusters(16000, 100)}}; },
       {oneDamaged}, {oneDamaged},
       [](const std::map<std::string, EngineEntry>& e) {
         EXPECT_EQ(EntryAt(e, "three").Alloc, 0u);
         EXPECT_EQ(EntryAt(e, "three").Size, 1u << 20);
       }},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageAndDump scans =
        ScanImageAndDump(CopyWithEditedRecords(image, "shapes", c.edits(records)), c.imageWarnings, c.dumpWarnings);
    if (c.check && scans.image) c.check(EngineEntries(*scans.image));
    if (c.check && scans.dump) c.check(EngineEntries(*scans.dump));
  }
}

// A volume of 16 MiB holding sparse files of 1 GiB and of 8 MiB whose last cluster
// alone is written, and a compressed file, as the driver makes them.
struct StreamFormsImage {
  std::string Path;
  std::uint64_t Sparse = 0, SmallSparse = 0, Packed = 0;
};
const StreamFormsImage& StreamForms() {
  static const StreamFormsImage image = [] {
    StreamFormsImage made;
    made.Path = TestTempFolder() + "/stream-forms-source.img";
    NtfsImageWriter::Format(made.Path, {.Bytes = 16 << 20});
    NtfsImageWriter writer(made.Path);
    made.Sparse = writer.SparseFile(NtfsImageWriter::kRoot, U16("sparse"), std::uint64_t(1) << 30);
    made.SmallSparse = writer.SparseFile(NtfsImageWriter::kRoot, U16("small sparse"), 8 << 20);
    made.Packed = writer.CompressedFile(NtfsImageWriter::kRoot, U16("packed"), 200000);
    writer.Close();
    return made;
  }();
  return image;
}

// A stream's header says what form its data has: sparse, compressed and in which unit.
// A header whose marks disagree with its stream is told, and the stream's figures are
// the ones its header and runs still give: a sparse stream that lost its mark allocates
// the clusters its runs place, not what its holes would take, and a compressed stream
// in units other than the 16 clusters compression uses keeps its figures.
TEST(NtfsDamage, EveryDamagedFormOfAStreamIsTold) {
  const StreamFormsImage& image = StreamForms();
  const auto sound = ScanDamagedImage(image.Path);
  ASSERT_EQ(EnglishTexts(sound->Warnings), std::vector<std::string>{});
  const std::map<std::string, EngineEntry> clean = EngineEntries(*sound);
  ASSERT_EQ(clean.at("sparse").Alloc, 4096u);
  ASSERT_EQ(clean.at("sparse").Size, std::uint64_t(1) << 30);
  ASSERT_LT(clean.at("packed").Alloc, 200000u) << "compressed";
  const auto dataFlags = [](std::uint16_t clear, std::uint16_t set) {
    return [=](std::span<std::uint8_t> b) {
      const std::size_t flags = FindAttribute(b, 0x80).value() + 0x0C;
      PutAt(b, flags, (Get16(b, flags) & ~clear) | set, 2);
    };
  };
  const auto compressionUnit = [](std::uint8_t unit) { return TableDataField(0x22, unit, 1); };
  const auto keeps = [&](const char* path) {
    return [&clean, path](const std::map<std::string, EngineEntry>& e) { EXPECT_EQ(EntryAt(e, path), clean.at(path)); };
  };
  const std::string shown1 = DamagedShown(1);
  const struct {
    const char* name;
    NumberedEdits edits;
    std::function<void(const std::map<std::string, EngineEntry>&)> check;
  } cases[] = {
      {"a sparse stream whose sparse mark was cleared",
       {{image.Sparse, dataFlags(0x8000, 0)}},
       [](const std::map<std::string, EngineEntry>& e) {
         EXPECT_EQ(EntryAt(e, "sparse").Alloc, 4096u);
         EXPECT_EQ(EntryAt(e, "sparse").Size, std::uint64_t(1) << 30);
       }},
      {"a sparse stream that fits the volume whose sparse mark was cleared",
       {{image.SmallSparse, dataFlags(0x8000, 0)}},
       [](const std::map<std::string, EngineEntry>& e) { EXPECT_EQ(EntryAt(e, "small sparse").Alloc, 4096u); }},
      {"a compressed stream in units of 2 clusters", {{image.Packed, compressionUnit(1)}}, keeps("packed")},
      {"a compressed stream in units of 8 clusters", {{image.Packed, compressionUnit(3)}}, keeps("packed")},
      {"a compressed stream in units of 32 clusters", {{image.Packed, compressionUnit(5)}}, keeps("packed")},
      {"a compressed stream in units of 65,536 clusters", {{image.Packed, compressionUnit(16)}}, keeps("packed")},
      {"a sparse stream marked compressed in units of 4 clusters",
       {{image.Sparse, [&](std::span<std::uint8_t> b) {
           dataFlags(0, 0x0001)(b);
           compressionUnit(2)(b);
         }}},
       keeps("sparse")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageAndDump scans = ScanImageAndDump(CopyWithEditedRecords(image.Path, "stream-forms", c.edits), {shown1},
                                                {shown1});
    if (scans.image) c.check(EngineEntries(*scans.image));
    if (scans.dump) c.check(EngineEntries(*scans.dump));
  }
}

// The extension records of a base record, by their base reference.
std::vector<std::uint64_t> ExtensionsOf(const DiskTable& table, std::uint64_t base) {
  std::vector<std::uint64_t> found;
  for (const auto& [n, raw] : table.records)
    if ((scan::testing::BaseReferenceOf(raw) & scan::kRecordNumberMask) == base && n != base) found.push_back(n);
  return found;
}

// The first run of the later segment of $DATA a record holds: its place, and the place
// of its last run.
struct SegmentRuns {
  std::size_t attribute = 0;
  std::size_t last = 0;
};
SegmentRuns RunsOf(std::span<const std::uint8_t> b) {
  SegmentRuns runs;
  runs.attribute = FindAttribute(b, 0x80).value();
  for (std::size_t at = runs.attribute + Get16(b, runs.attribute + 0x20); b[at] != 0;
       at += 1 + (b[at] & 0x0F) + (b[at] >> 4))
    runs.last = at;
  return runs;
}

struct AccountCase {
  const char* name;
  std::function<NumberedEdits()> edits;
  std::vector<std::uint64_t> freed;        // records whose bitmap bit is cleared too
  std::vector<std::string> imageWarnings;  // what a scan of the damaged image tells
  std::vector<std::string> dumpWarnings;   // what a scan of its dump tells
};

// The accounts a record keeps of other records: its attribute list names its extension
// records, and a stream's segments add up to what its first states. Every break of one
// was once a silent loss, a silent move of names or clusters to another file, or a
// silent change of a size; each is told, in a scan of the image and of its dump, and no
// entry is invented or changed without a word.
TEST(NtfsDamage, EveryBreakOfARecordsOwnAccountIsTold) {
  const std::string image = ExtensionRecordsImage();
  const auto sound = ScanDamagedImage(image);
  ASSERT_EQ(EnglishTexts(sound->Warnings), std::vector<std::string>{});
  const std::map<std::string, EngineEntry> clean = EngineEntries(*sound);
  const DiskTable table = ReadDiskTable(image);
  const std::uint64_t target = clean.at("links/target.dat").Record, big = clean.at("frag/big.bin").Record,
                      other = clean.at("frag/other.bin").Record, many = clean.at("links/many.dat").Record;
  const std::vector<std::uint64_t> names = ExtensionsOf(table, target), segments = ExtensionsOf(table, big);
  ASSERT_FALSE(names.empty());
  ASSERT_FALSE(segments.empty());
  const std::uint64_t nameHolder = names.front(), segmentHolder = segments.back();
  const auto zeroed = [](std::span<std::uint8_t> b) { std::fill(b.begin(), b.end(), 0); };
  const auto unflagged = FixedUp([](std::span<std::uint8_t> b) { b[0x16] &= ~1; });
  const auto pointedAt = [](std::uint64_t base) {
    return FixedUp([base](std::span<std::uint8_t> b) { PutAt(b, 0x20, base | std::uint64_t(1) << 48, 8); });
  };
  // The last run of a later segment left out (or 8 clusters longer), its last virtual
  // cluster following: a segment sound in itself that maps less (more) than the stream states.
  const auto lastRunDropped = FixedUp([](std::span<std::uint8_t> b) {
    const SegmentRuns runs = RunsOf(b);
    const std::uint64_t length = scan::testing::ReadField(b, runs.last + 1, b[runs.last] & 0x0F);
    PutAt(b, runs.attribute + 0x18, Get64(b, runs.attribute + 0x18) - length, 8);
    b[runs.last] = 0;
  });
  const auto lastRunLonger = FixedUp([](std::span<std::uint8_t> b) {
    const SegmentRuns runs = RunsOf(b);
    b[runs.last + 1] = std::uint8_t(b[runs.last + 1] + 8);
    PutAt(b, runs.attribute + 0x18, Get64(b, runs.attribute + 0x18) + 8, 8);
  });
  // The sequence number an extension record's base reference gives its base, or its own,
  // one on: a record left over from another use of its base, or of itself.
  const auto staleBaseReference = FixedUp([](std::span<std::uint8_t> b) { PutAt(b, 0x26, Get16(b, 0x26) + 1, 2); });
  const auto staleOwnSequence = FixedUp([](std::span<std::uint8_t> b) { PutAt(b, 0x10, Get16(b, 0x10) + 1, 2); });
  // A long name made a short one (in the DOS namespace) that no short name can be.
  const auto madeShort = FixedUp([](std::span<std::uint8_t> b) {
    const std::size_t name = FindAttribute(b, 0x30).value();
    b[name + Get16(b, name + 0x14) + 0x41] = scan::testing::kDosNamespace;
  });
  // The first run of a list that lies in clusters of its own, and its sizes.
  const auto listRun = [](std::span<std::uint8_t> b) {
    const std::size_t list = FindAttribute(b, 0x20).value();
    return list + Get16(b, list + 0x20);
  };
  const auto listOutside = FixedUp([&](std::span<std::uint8_t> b) {
    const std::size_t run = listRun(b);
    b[run + (b[run] & 0x0F) + (b[run] >> 4)] = 0x7F;  // the top byte of its cluster number
  });
  const auto listSparse = FixedUp([&](std::span<std::uint8_t> b) {
    const std::size_t run = listRun(b);
    const unsigned lengthBytes = b[run] & 0x0F;
    b[run] = std::uint8_t(lengthBytes);  // no cluster number: a run without a place
    b[run + 1 + lengthBytes] = 0;
  });
  const auto listPastItsAllocation = FixedUp([](std::span<std::uint8_t> b) {
    const std::size_t list = FindAttribute(b, 0x20).value();
    PutAt(b, list + 0x30, Get64(b, list + 0x28) + 4096, 8);
    PutAt(b, list + 0x38, Get64(b, list + 0x28) + 4096, 8);
  });
  const std::string damaged1 = DamagedLeftOut(1);
  const std::string shown1 = DamagedShown(1);
  const std::string leftOut1 = "1 more record that the table marks in use was left out";
  const std::string zeros1 =
      "1 record among the table's records in use holds only zeros; without the table's bitmap, whether it was in use "
      "is not known";
  // A dump holds no clusters: the lists here lie in clusters of their own (as the driver
  // that made the image keeps them), so a dump tells what the records' headers (the
  // names their header counts among them) and the segments tell, and no more.
  const AccountCase cases[] = {
      {"an extension record holding names zeroed", [&] { return NumberedEdits{{nameHolder, zeroed}}; }, {},
       {shown1, leftOut1}, {shown1, zeros1}},
      {"an extension record holding names unflagged", [&] { return NumberedEdits{{nameHolder, unflagged}}; }, {},
       {shown1, leftOut1}, {shown1}},
      {"an extension record holding names freed with its bitmap bit",
       [&] { return NumberedEdits{{nameHolder, unflagged}}; }, {nameHolder}, {shown1}, {shown1}},
      {"an extension record holding names re-pointed at another file",
       [&] { return NumberedEdits{{nameHolder, pointedAt(other)}}; }, {}, {damaged1, shown1}, {shown1}},
      {"an extension record holding a segment re-pointed at another file",
       [&] { return NumberedEdits{{segmentHolder, pointedAt(other)}}; }, {}, {damaged1, shown1}, {DamagedShown(2)}},
      {"an extension record holding a segment freed with its bitmap bit",
       [&] { return NumberedEdits{{segmentHolder, unflagged}}; }, {segmentHolder}, {shown1}, {shown1}},
      {"a later segment short of its last run", [&] { return NumberedEdits{{segmentHolder, lastRunDropped}}; }, {},
       {shown1}, {shown1}},
      {"a later segment with a longer last run", [&] { return NumberedEdits{{segmentHolder, lastRunLonger}}; }, {},
       {shown1}, {shown1}},
      // A sequence number that is not the one the other record gives: told where the list
      // is at hand (the base's own the dump holds in its header).
      {"an extension record whose base reference names another use of its base",
       [&] { return NumberedEdits{{nameHolder, staleBaseReference}}; }, {}, {shown1}, {shown1}},
      {"an extension record whose own sequence number is not its list's",
       [&] { return NumberedEdits{{segmentHolder, staleOwnSequence}}; }, {}, {shown1}, {}},
      // A long name marked a short one, in a file whose names its list spreads over
      // records: in an extension record, or in the base record itself.
      {"a name in an extension record marked short", [&] { return NumberedEdits{{nameHolder, madeShort}}; }, {},
       {shown1}, {shown1}},
      {"the name in the base record marked short", [&] { return NumberedEdits{{target, madeShort}}; }, {}, {shown1},
       {shown1}},
      // The extension records of a base record lost name no base record: each is read as a
      // base record of its own, shown by its names, and told.
      {"a base record whose names spill into extension records zeroed",
       [&] { return NumberedEdits{{target, zeroed}}; }, {},
       {DamagedShown(2), leftOut1}, {DamagedShown(2), zeros1}},
      // An extension record is never a folder, whatever its flags say.
      {"an extension record holding names flagged a folder",
       [&] { return NumberedEdits{{nameHolder, FixedUp([](std::span<std::uint8_t> b) { b[0x16] |= 2; })}}; }, {},
       {}, {}},
      // A list that cannot be read: its file is shown, and told as damaged.
      {"a list whose run leaves the volume", [&] { return NumberedEdits{{many, listOutside}}; }, {}, {shown1},
       {shown1}},
      {"a list without a place", [&] { return NumberedEdits{{many, listSparse}}; }, {}, {shown1}, {shown1}},
      {"a list whose size is past its allocation", [&] { return NumberedEdits{{many, listPastItsAllocation}}; }, {},
       {shown1}, {shown1}},
  };
  for (const AccountCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string damaged = CopyWithEditedRecords(image, "accounts", c.edits());
    {
      std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
      for (const std::uint64_t n : c.freed) {
        file.seekp(std::streamoff(table.bitmapOffset + n / 8));
        file.put(char(table.bitmap[n / 8] & ~(1u << (n % 8))));
      }
    }
    const ImageAndDump scans = ScanImageAndDump(damaged, c.imageWarnings, c.dumpWarnings);
    ASSERT_TRUE(scans.image && scans.dump);
    // Nothing invented, and (where the lists are at hand) no other file given what the
    // damaged records held; what is told as nothing is as the sound scan showed it.
    for (const scan::TNTFS_FILES* scanned : {scans.image.get(), scans.dump.get()}) {
      const std::map<std::string, EngineEntry> entries = EngineEntries(*scanned);
      for (const auto& [path, entry] : entries) {
        ASSERT_TRUE(clean.contains(path)) << path << " invented";
        if (scanned == scans.image.get() && entry.Record == other) {
          EXPECT_EQ(entry, clean.at(path)) << path;
        }
      }
      if (scanned->Warnings.empty()) {
        EXPECT_EQ(entries.size(), clean.size());
        for (const auto& [path, entry] : entries) EXPECT_EQ(entry, clean.at(path)) << path;
      }
    }
  }
}

// A record whose header says it is in use while the table's bitmap marks it free (what a
// delete cut short leaves) is, by the table's own accounting, no file: it is left out
// with what it holds, and told, where the bitmap is at hand; a dump holds no bitmap, and
// its records' headers are its accounting.
TEST(NtfsDamage, ARecordTheBitmapMarksFreeIsLeftOutAndTold) {
  const std::string image = SmallImage("marked-free-source", {});
  const DiskTable table = ReadDiskTable(image);
  const std::map<std::string, EngineEntry> clean = EngineEntries(*ScanDamagedImage(image));
  const struct {
    const char* path;
    std::vector<std::string> imageWarnings;
  } cases[] = {
      {"alpha/one.txt", {DamagedLeftOut(1)}},
      // beta and the 41 files below it.
      {"alpha/beta", {DamagedLeftOut(1), "41 more records that the table marks in use were left out"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::uint64_t n = clean.at(c.path).Record;
    const std::string damaged = CopyWithEditedRecords(image, "marked-free", {});
    {
      std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(std::streamoff(table.bitmapOffset + n / 8));
      file.put(char(table.bitmap[n / 8] & ~(1u << (n % 8))));
    }
    const ImageAndDump scans = ScanImageAndDump(damaged, c.imageWarnings, {});
    ASSERT_TRUE(scans.image && scans.dump);
    const std::map<std::string, EngineEntry> entries = EngineEntries(*scans.image);
    EXPECT_FALSE(entries.contains(c.path));
    EXPECT_EQ(EngineEntries(*scans.dump), clean);
  }
}

// A pass that left records out cannot say where they lay: the root's totals are lower
// bounds, so that an export says it is partial. One that shows every record it read,
// damaged or not, leaves them whole.
TEST(NtfsDamage, ARootWithRecordsLeftOutBelowItIsALowerBound) {
  const std::string image = SmallImage("lower-bound-source", {});
  Records records;
  for (const FlsEntry& e : FlsListing(image)) records[e.Path] = e.Record;
  const auto zeroed = [](std::span<std::uint8_t> b) { std::fill(b.begin(), b.end(), 0); };
  const struct {
    const char* name;
    NumberedEdits edits;
    bool lowerBound;
  } cases[] = {
      {"sound", {}, false},
      {"a file record zeroed", {{records.at("alpha/one.txt"), zeroed}}, true},
      {"a folder torn", {{records.at("alpha/beta"), [](std::span<std::uint8_t> b) { b[510] ^= 0xFF; }}}, true},
      {"a file shown with a size it cannot have", {{records.at("three"), TableDataField(0x30, 0xFF00000000)}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string damaged = CopyWithEditedRecords(image, "lower-bound", c.edits);
    const std::string dump = DumpOfImage(damaged, "lower-bound");
    ASSERT_FALSE(dump.empty());
    for (const auto& engine : {ScanDamagedImage(damaged), ScanDamagedDump(dump)}) {
      EXPECT_EQ(scan::TotalsAreLowerBound(*engine->FFileList.front()), c.lowerBound)
          << ::testing::PrintToString(EnglishTexts(engine->Warnings));
    }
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
