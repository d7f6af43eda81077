// The table pass of TNTFS_FILES over real NTFS images, compared with sleuthkit's
// reading of the same images; positions in the table; cancellation and errors.
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <gtest/gtest.h>

#include "platform/NtfsVolume.h"
#include "platform/pure/FileNames.h"
#include "scan/NtfsFiles.h"
#include "scan/UpcaseTable.h"
#include "tests/scan/ntfs/DamagedScans.h"
#include "tests/scan/ntfs/DiskTable.h"
#include "tests/scan/ntfs/EngineEntries.h"
#include "tests/scan/ntfs/NtfsTestImages.h"
#include "tests/scan/support/EngineInternals.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/scan/support/TableLosses.h"
#include "tests/support/MessageTexts.h"

namespace veltrum::testing {
namespace {

using scan::EScanError;
using scan::TNTFS_FILES;
using scan::TVolumeSource;

std::unique_ptr<TNTFS_FILES> ScanImage(const std::string& device, bool shift = false) {
  auto engine = std::make_unique<TNTFS_FILES>(TVolumeSource{device, u"/mnt/image", 0}, shift);
  engine->ProcessMFTRecords(true);
  engine->CalculateDirSizes(true);
  return engine;
}

// The engine's names, records, kinds and sizes equal sleuthkit's.
void ExpectSameAsSleuthkit(const std::map<std::string, EngineEntry>& ours, const std::string& image) {
  std::map<std::string, FlsName> fls = FlsNames(image);
  for (const auto& [path, name] : fls) {
    const FlsEntry& e = name.Entry;
    auto it = ours.find(path);
    if (it == ours.end()) {
      ADD_FAILURE() << "missing: " << path;
      continue;
    }
    EXPECT_EQ(it->second.Record, e.Record) << path;
    EXPECT_EQ(it->second.Folder, e.Folder) << path;
    if (!e.Folder && name.SizeKnown) {
      EXPECT_EQ(it->second.Size, e.Size) << path;
    }
  }
  for (const auto& [path, e] : ours)
    if (!fls.count(path)) ADD_FAILURE() << "not in sleuthkit's listing: " << path << " (record " << e.Record << ")";
}

TEST(NtfsEngine, RichImageMatchesSleuthkit) {
  const RichImage& image = RichNtfsImage();
  auto engine = ScanImage(image.Path);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  EXPECT_EQ(engine->ErrorMEssage.English(), "");
  EXPECT_EQ(EnglishTexts(engine->Warnings), std::vector<std::string>{}) << "a sound volume tells no damage";
  auto ours = EngineEntries(*engine);
  ExpectSameAsSleuthkit(ours, image.Path);

  // Allocation: every data attribute's clusters, holes left out, the way istat counts.
  for (std::uint64_t n : {image.Small, image.Large, image.FragmentedA, image.LinkTarget}) {
    auto it = std::find_if(ours.begin(), ours.end(), [&](auto& kv) { return kv.second.Record == n && !kv.second.DoNotCount; });
    ASSERT_NE(it, ours.end()) << n;
    EXPECT_EQ(it->second.Alloc, IstatAllocatedClusters(image.Path, n) * 4096) << it->first;
  }
  EXPECT_EQ(ours.at("Docs/small.txt").Size, 300u);
  EXPECT_EQ(ours.at("Docs/small.txt").Alloc, 20480u) << "a non-resident stream's clusters count";

  // 300 names of one file: all present, counted once.
  int names = 0, counted = 0;
  for (const auto& [path, e] : ours)
    if (e.Record == image.LinkTarget) {
      ++names;
      counted += !e.DoNotCount;
    }
  EXPECT_EQ(names, 300);
  EXPECT_EQ(counted, 1);

  // Folder totals: every name's size, each record's allocation once.
  std::uint64_t size = 0, alloc = 0;
  std::int64_t files = 0;
  for (const auto& [path, e] : ours)
    if (!e.Folder) {
      size += e.Size;
      alloc += e.DoNotCount ? 0 : e.Alloc;
      ++files;
    }
  const scan::PMFT_RECORD root = engine->FDirList[engine->SearchDirRec(5)];
  EXPECT_EQ(scan::RecordName(*root), u"/mnt/image");
  EXPECT_EQ(std::uint64_t(root->SubFoldersTotSize), size);
  EXPECT_EQ(std::uint64_t(root->SubFoldersTotSizeAlloc), alloc);
  EXPECT_EQ(std::int64_t(root->SubFoldersNumFiles), files);
  EXPECT_GT(engine->NumMFTRecords, 2000);
}

TEST(NtfsEngine, UpcaseTableComesFromTheVolume) {
  scan::InitDefaultUpcaseTable();
  TNTFS_FILES engine(TVolumeSource{RichNtfsImage().Path, u"/x", 0}, false);
  std::string icat = RunCommand("icat " + Quote(RichNtfsImage().Path) + " 10");
  ASSERT_EQ(icat.size(), scan::kUpcaseTableBytes);
  EXPECT_EQ(std::memcmp(icat.data(), scan::UpcaseTable.data(), icat.size()), 0);
  EXPECT_EQ(scan::UpcaseUnit(u'\u00e9'), u'\u00c9');
}

TEST(NtfsEngine, UpcaseTableIsNotRewrittenWhileAPassRuns) {
  // An engine made while another engine's decoder compares names (a dump command during
  // a scan) leaves the table alone.
  TNTFS_FILES scanning(TVolumeSource{RichNtfsImage().Path, u"/a", 0}, false);
  bool checked = false;
  scanning.OnProgress = [&](std::int32_t, std::int32_t percent, std::int64_t, std::int64_t) {
    if (checked || percent != 0) return;
    checked = true;
    scan::InitDefaultUpcaseTable();
    TNTFS_FILES second(TVolumeSource{RichNtfsImage().Path, u"/b", 0}, false);
    EXPECT_EQ(scan::UpcaseUnit(u'\u00e9'), u'\u00e9');
  };
  scanning.ProcessMFTRecords(true);
  EXPECT_TRUE(checked);
  TNTFS_FILES after(TVolumeSource{RichNtfsImage().Path, u"/c", 0}, false);
  EXPECT_EQ(scan::UpcaseUnit(u'\u00e9'), u'\u00c9');
}

struct ImageCase {
  const char* name;
  NtfsFormat format;
};

class NtfsEngineFormats : public ::testing::TestWithParam<ImageCase> {};

TEST_P(NtfsEngineFormats, RecordsMatchSleuthkit) {
  std::string image = GetParam().format.Bytes ? SmallImage(GetParam().name, GetParam().format) : FragmentedMftImage();
  auto engine = ScanImage(image);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  EXPECT_EQ(EnglishTexts(engine->Warnings), std::vector<std::string>{});
  ExpectSameAsSleuthkit(EngineEntries(*engine), image);
}

INSTANTIATE_TEST_SUITE_P(Images, NtfsEngineFormats,
                         ::testing::Values(ImageCase{"clusters512", {64ull << 20, 512, 512}},
                                           ImageCase{"clusters64k", {256ull << 20, 65536, 512}},
                                           ImageCase{"records4k", {64ull << 20, 4096, 4096}},
                                           ImageCase{"fragmentedMft", {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder's base record holds the folder flag while its name sits in an extension
// record: the folder must still be one, with its 3,000 files below it.
TEST(NtfsEngine, FolderNamedInAnExtensionRecordKeepsItsFiles) {
  auto engine = ScanImage(FragmentedFolderImage());
  EXPECT_EQ(EnglishTexts(engine->Warnings), std::vector<std::string>{});
  ExpectSameAsSleuthkit(EngineEntries(*engine), FragmentedFolderImage());
}

// NTFS sets no limit on depth: a chain of 300 folders is sound and read whole, every
// level below the root with its file at the bottom, and nothing is told as damage.
TEST(NtfsEngine, AFolderChainOfAnyDepthReadsWhole) {
  const std::string& image = DeepChainImage();
  auto engine = ScanImage(image);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  EXPECT_EQ(EnglishTexts(engine->Warnings), std::vector<std::string>{});
  // Sleuthkit's listing stops far above the bottom, so the chain is checked level by level.
  const std::map<std::string, EngineEntry> ours = EngineEntries(*engine);
  std::string path;
  for (int level = 0; level < kDeepChainLevels; ++level) {
    path += (level > 0 ? "/d" : "d") + std::to_string(level);
    ASSERT_TRUE(ours.contains(path) && ours.at(path).Folder) << path;
  }
  ASSERT_TRUE(ours.contains(path + "/bottom.txt"));
  EXPECT_EQ(ours.at(path + "/bottom.txt").Size, 5u);
  const scan::PMFT_RECORD bottom = engine->FDirList[engine->SearchDirRec(ours.at(path).Record)];
  EXPECT_EQ(std::int64_t(bottom->SubFoldersNumFiles), 1);
}

TEST(NtfsEngine, RecordByRecordReadingGivesTheSameRecords) {
  // Shift held at creation: every record through the direct record request.
  auto normal = ScanImage(FragmentedMftImage());
  auto direct = ScanImage(FragmentedMftImage(), true);
  EXPECT_FALSE(direct->WasError) << direct->ErrorMEssage.English();
  EXPECT_EQ(EngineEntries(*normal), EngineEntries(*direct));
}

TEST(NtfsEngine, LoopDeviceGivesTheSameRecordsAsTheImage) {
  const std::string& image = FragmentedMftImage();
  int status = 0;
  std::string out = RunCommand("losetup -r -f --show " + Quote(image) + " 2>/dev/null", &status);
  if (status != 0 || out.empty()) GTEST_SKIP() << "no loop device available (needs root and /dev/loop-control)";
  // Detached on every path out of the test, a failed scan included.
  struct LoopDevice {
    std::string path;
    ~LoopDevice() { RunCommand("losetup -d " + Quote(path)); }
  } loop{out.substr(0, out.find('\n'))};
  auto fromDevice = ScanImage(loop.path);
  auto fromImage = ScanImage(image);
  EXPECT_EQ(EngineEntries(*fromImage), EngineEntries(*fromDevice));
}

TEST(NtfsEngine, CancelledPassLeavesAConsistentPartialStore) {
  const std::string& image = FragmentedMftImage();
  const std::size_t full = ScanImage(image)->FFileList.size();
  TNTFS_FILES engine(TVolumeSource{image, u"/mnt/image", 0}, false);
  std::vector<std::int32_t> percents;
  std::mutex lock;
  engine.OnProgress = [&](std::int32_t, std::int32_t percent, std::int64_t, std::int64_t) {
    std::lock_guard guard(lock);
    percents.push_back(percent);
    engine.CancelProcess();
  };
  engine.ProcessMFTRecords(true);
  engine.CalculateDirSizes(true);
  EXPECT_FALSE(engine.WasError) << engine.ErrorMEssage.English();
  ASSERT_GE(percents.size(), 3u);
  EXPECT_EQ(percents.front(), 0);
  EXPECT_LT(percents[percents.size() - 2], 100);
  EXPECT_EQ(percents.back(), 100);
  EXPECT_GT(engine.FFileList.size(), 1u);
  EXPECT_LT(engine.FFileList.size(), full);
  // Whatever was kept hangs below the root, and the totals add up.
  const scan::PMFT_RECORD root = engine.FDirList[engine.SearchDirRec(5)];
  std::uint64_t size = 0;
  for (const scan::PMFT_RECORD r : engine.FFileList) {
    if (r == nullptr) continue;  // orphans removed
    EXPECT_TRUE(r == root || scan::IsAncestor(root, r)) << r->RecNo;
    if (!scan::IsFolder(*r)) size += r->FileSize;
  }
  EXPECT_EQ(std::uint64_t(root->SubFoldersTotSize), size);
}

TEST(NtfsEngine, ProgressRunsFromZeroToHundred) {
  TNTFS_FILES engine(TVolumeSource{RichNtfsImage().Path, u"/r", 0}, false);
  std::vector<std::int32_t> percents;
  engine.OnProgress = [&](std::int32_t index, std::int32_t percent, std::int64_t files, std::int64_t dirs) {
    EXPECT_EQ(index, 7);
    EXPECT_GE(files, 0);
    EXPECT_GE(dirs, 0);
    percents.push_back(percent);
  };
  engine.index = 7;
  engine.ProcessMFTRecords(true);
  ASSERT_GE(percents.size(), 3u);
  EXPECT_EQ(percents.front(), 0);
  EXPECT_EQ(percents.back(), 100);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
}

// A file with hundreds of names and a named stream: the names spill into extension
// records, some of them beside the stream. Every name shows the file's size, whichever
// record holds it and whatever streams that record holds, and the folders add it up.
TEST(NtfsEngine, EveryNameOfAManyNamedFileShowsItsSize) {
  const std::string image = TestTempFolder() + "/many-names.img";
  NtfsImageWriter::Format(image);
  std::uint64_t file = 0;
  {
    NtfsImageWriter w(image);
    const std::uint64_t folder = w.Folder(NtfsImageWriter::kRoot, U16("links"));
    file = w.File(folder, U16("base.dat"), 70000);
    for (int i = 0; i < 200; ++i) w.Link(file, folder, U16("first" + std::to_string(i) + ".dat"));
    w.Stream(file, U16("stream"), 20000);
    for (int i = 0; i < 300; ++i) w.Link(file, folder, U16("second" + std::to_string(i) + ".dat"));
    w.Stream(file, U16("another"), 30000);
    w.Close();
  }
  auto engine = ScanImage(image);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  EXPECT_EQ(EnglishTexts(engine->Warnings), std::vector<std::string>{});
  const std::map<std::string, EngineEntry> entries = EngineEntries(*engine);
  std::size_t names = 0;
  for (const auto& [path, entry] : entries) {
    if (entry.Record != file) continue;
    ++names;
    EXPECT_EQ(entry.Size, 70000u) << path;
  }
  EXPECT_EQ(names, 501u);
  ExpectSameAsSleuthkit(entries, image);
  const scan::PMFT_RECORD folder = engine->FFileList[engine->FindFileListIndex(file)]->ParentMFTRec;
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(std::uint64_t(folder->SubFoldersTotSize), 501u * 70000u);
}

// The driver grows a fragmented table until $MFT's own name lies in one of its
// extension records: a sound volume, read whole, its table's own row named by that
// record, counted and added to the root, in a scan of the image and of its dump.
TEST(NtfsEngine, ATableNamedInItsExtensionRecordIsReadWhole) {
  const std::string& image = GrownTableImage();
  const DiskTable table = ReadDiskTable(image);
  const auto fixedUp = [&](std::uint64_t n) {
    std::vector<std::uint8_t> record = table.records.at(n).second;
    EXPECT_TRUE(platform::ApplyNtfsFixups(record));
    return record;
  };
  ASSERT_TRUE(scan::testing::FindAttribute(fixedUp(0), 0x20)) << "$MFT keeps an attribute list";
  ASSERT_FALSE(scan::testing::FindAttribute(fixedUp(0), 0x30)) << "and its name elsewhere";
  bool nameInExtension = false;
  for (std::uint64_t n = 1; n < table.records.size(); ++n) {
    const std::uint64_t base = scan::testing::BaseReferenceOf(table.records[n].second);
    nameInExtension |= base != 0 && (base & scan::kRecordNumberMask) == 0 && scan::testing::FindAttribute(fixedUp(n), 0x30);
  }
  ASSERT_TRUE(nameInExtension);

  const auto imageScan = ScanImage(image);
  auto dumpScan = std::make_unique<TNTFS_FILES>(scan::TDumpSource{DumpOfImage(image, "grown-table")}, false);
  dumpScan->ProcessMFTRecords(true);
  dumpScan->CalculateDirSizes(true);
  for (const TNTFS_FILES* engine : {imageScan.get(), dumpScan.get()}) {
    EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
    EXPECT_EQ(EnglishTexts(engine->Warnings), std::vector<std::string>{});
    const std::map<std::string, EngineEntry> ours = EngineEntries(*engine);
    ExpectSameAsSleuthkit(ours, image);
    const EngineEntry table0 = ours.at("$MFT");
    EXPECT_EQ(table0.Record, 0u);
    EXPECT_FALSE(table0.DoNotCount);
    EXPECT_EQ(table0.Alloc, IstatAllocatedClusters(image, 0) * 512);
    // Its dates, which its standard information leaves unset, come from its name.
    const scan::TMFT_RECORD& mft = *engine->FFileList.at(engine->FindFileListIndex(0));
    const scan::TMFT_RECORD& mirror = *engine->FFileList.at(engine->FindFileListIndex(1));
    const std::array<double, 2> tableDates{mft.ModifiedDate, mft.CreatedDate};
    const std::array<double, 2> mirrorDates{mirror.ModifiedDate, mirror.CreatedDate};
    EXPECT_EQ(tableDates, mirrorDates);
    std::uint64_t alloc = 0;
    for (const auto& [path, e] : ours) alloc += e.Folder || e.DoNotCount ? 0 : e.Alloc;
    EXPECT_EQ(std::uint64_t(engine->FFileList[0]->SubFoldersTotSizeAlloc), alloc);
  }
}

// An image cut inside its table: the records before the cut, and a warning that
// counts exactly the valid records left out.
TEST(NtfsEngine, ImageCutInsideTheTableGivesAPartialResultWithAWarning) {
  const std::string copy = TestTempFolder() + "/cut-table.img";
  RunCommand("cp " + Quote(RichNtfsImage().Path) + " " + Quote(copy));
  TNTFS_FILES probe(TVolumeSource{copy, u"/mnt/cut", 0}, false);
  ASSERT_EQ(Internals(probe).Volume().Extents.size(), 1u) << "the rich image's table lies in one run";
  const std::uint64_t records = std::uint64_t(Internals(probe).FVolData.MftValidDataLength) / 1024;
  const std::uint64_t kept = 1000;
  ASSERT_LT(kept, records);
  RunCommand("truncate -s " + std::to_string(Internals(probe).Volume().Extents.front().LCN * 4096 + kept * 1024) + " " + Quote(copy));
  auto engine = ScanImage(copy);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  EXPECT_EQ(EnglishTexts(engine->Warnings),
            std::vector<std::string>{"Could not read " + std::to_string(records - kept) +
                                     " records of the table; they were left out"});
  EXPECT_GE(engine->FindFileListIndex(RichNtfsImage().Docs), 0);
}

// Records that fail their checks (signature, update sequence, attributes inside the
// record) are counted and told, and only what they held is missing; a sound image
// tells nothing (its never-used records are zeros, which are no damage). Once 115 of 252 entries went without a word.
TEST(NtfsEngine, DamagedRecordsAreCountedAndTold) {
  const std::string image = SmallImage("damage-source", {});
  EXPECT_TRUE(ScanImage(image)->Warnings.empty());
  std::map<std::string, std::uint64_t> records;
  for (const FlsEntry& e : FlsListing(image)) records[e.Path] = e.Record;
  const std::uint64_t badSignature = records.at("alpha/beta/n1");
  const std::uint64_t torn = records.at("alpha/beta/n2");
  const std::uint64_t outOfBounds = records.at("alpha/beta/n3");
  const std::string damaged = CopyWithEditedRecords(
      image, "damaged",
      {{badSignature, [](std::span<std::uint8_t> r) { std::memcpy(r.data(), "BAAD", 4); }},
       {torn, [](std::span<std::uint8_t> r) { r[510] ^= 0xFF; }},
       {outOfBounds, [](std::span<std::uint8_t> r) { r[0x14] = 0x00; r[0x15] = 0x70; }}});
  const auto engine = ScanImage(damaged);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  EXPECT_EQ(EnglishTexts(engine->Warnings),
            std::vector<std::string>{"3 records of the table are damaged; what they hold was left out"});
  const std::map<std::string, EngineEntry> ours = EngineEntries(*engine);
  for (const char* lost : {"alpha/beta/n1", "alpha/beta/n2", "alpha/beta/n3"}) EXPECT_FALSE(ours.count(lost)) << lost;
  EXPECT_EQ(ours.size() + 3, EngineEntries(*ScanImage(image)).size());
}

// A block device that holds no NTFS volume fails with an error naming it.
TEST(NtfsEngine, DeviceThatIsNotNtfsFailsNamingIt) {
  const std::string plain = TestTempFolder() + "/not-ntfs.img";
  RunCommand("truncate -s 4M " + Quote(plain));
  int status = 0;
  const std::string out = RunCommand("losetup -r -f --show " + Quote(plain) + " 2>/dev/null", &status);
  if (status != 0 || out.empty()) GTEST_SKIP() << "no loop device available (needs root and /dev/loop-control)";
  struct LoopDevice {
    std::string path;
    ~LoopDevice() { RunCommand("losetup -d " + Quote(path)); }
  } loop{out.substr(0, out.find('\n'))};
  try {
    TNTFS_FILES engine(TVolumeSource{loop.path, platform::DecodeFileName(loop.path), 0}, false);
    ADD_FAILURE() << "accepted";
  } catch (const EScanError& error) {
    EXPECT_NE(std::string(error.what()).find(loop.path), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("not an NTFS file system"), std::string::npos) << error.what();
  }
}

TEST(NtfsEngine, ConstructionErrorsNameTheVolume) {
  auto message = [](const std::string& device) {
    try {
      TNTFS_FILES engine(TVolumeSource{device, u"/media/win", 0}, false);
    } catch (const EScanError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message(TestTempFolder() + "/nothing.img"),
            "Could not open the volume \"/media/win\": No such file or directory");
  std::string plain = TestTempFolder() + "/plain.img";
  RunCommand("truncate -s 0 " + Quote(plain));
  EXPECT_EQ(message(plain), "Could not read the volume data of \"/media/win\": the boot sector cannot be read");
  std::filesystem::resize_file(std::filesystem::path(plain), 1 << 20);
  EXPECT_EQ(message(plain), "Could not read the volume data of \"/media/win\": not an NTFS file system");
}

TEST(NtfsEngine, PositionsInTheTable) {
  TNTFS_FILES engine;
  Internals(engine).FVolData.BytesPerFileRecordSegment = 1024;
  Internals(engine).FVolData.BytesPerCluster = 4096;
  scan::TDataRunArray runs = {{10, 100, false}, {20, -50, true}, {5, 0, true}};
  Internals(engine).FMFT.DataRuns = &runs;
  std::uint64_t count = 0;
  EXPECT_EQ(engine.GetMFTRecordPos(Internals(engine).FMFT, 5, count), (100 + 1) * 4096u + 1024);
  EXPECT_EQ(count, 35u);  // records 5 to 39 of the first 10 clusters
  EXPECT_EQ(engine.GetMFTRecordPos(Internals(engine).FMFT, 40, count), 50 * 4096u);
  EXPECT_EQ(count, 80u);
  EXPECT_EQ(engine.GetMFTRecordPos(Internals(engine).FMFT, 121, count), 50 * 4096u + 1024);  // third run, same LCN
  EXPECT_EQ(count, 19u);
  EXPECT_EQ(engine.GetMFTRecordPos(Internals(engine).FMFT, 140, count), 1u);
  EXPECT_EQ(count, 0u);
  std::uint64_t left = 0;
  EXPECT_EQ(engine.GetClusterPos(Internals(engine).FMFT, 12, left), 52 * 4096u);
  EXPECT_EQ(left, 18u);
  Internals(engine).FMFT.DataRuns = nullptr;

  Internals(engine).Volume().Extents = {{0, 10, 100}, {10, 20, 50}};
  EXPECT_EQ(engine.GetMFTRecordPos2(5, count), (100 + 1) * 4096u + 1024);
  EXPECT_EQ(count, 35u);
  EXPECT_EQ(engine.GetMFTRecordPos2(120, count), 1u);
  EXPECT_EQ(engine.GetClusterPos2(29, left), 69 * 4096u);
  EXPECT_EQ(left, 1u);
  EXPECT_EQ(engine.GetClusterPos2(30, left), 1u);
  EXPECT_EQ(left, 0u);
}

TEST(NtfsEngine, CloseSourceTwiceAndDestroyWithoutAPass) {
  TNTFS_FILES engine(TVolumeSource{RichNtfsImage().Path, u"/r", 0}, false);
  EXPECT_NE(Internals(engine).Volume().Handle, nullptr);
  EXPECT_EQ(engine.GetMFTRecord(), &Internals(engine).FMFT);
  EXPECT_EQ(std::uint64_t(Internals(engine).FMFT.RecNo), 0u);
  engine.CloseSource();
  engine.CloseSource();
  EXPECT_EQ(Internals(engine).Volume().Handle, nullptr);
}

}  // namespace
}  // namespace veltrum::testing
