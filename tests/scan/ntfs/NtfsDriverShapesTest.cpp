// Volumes the Linux driver makes, in the shapes that spread a file's names and streams
// over several records: names that differ only in case, hard links and streams added in
// turns, extension records in records freed before and used again, short names beside
// further names; each with its attribute list in clusters of its own, as the driver
// keeps every list, and again with the list in its base record, as Windows keeps one
// that fits there. Each is a valid volume: read whole with no warning, as an image and
// as its dump, every name the mounted driver lists shown with its file's size, and
// every name of a file showing all that the file's records allocate.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/NtfsVolume.h"
#include "scan/NtfsFiles.h"
#include "tests/scan/ntfs/DamagedScans.h"
#include "tests/scan/ntfs/DiskTable.h"
#include "tests/scan/ntfs/EngineEntries.h"
#include "tests/scan/ntfs/NtfsTestImages.h"
#include "tests/scan/support/RecordBuilder.h"
#include "tests/support/FileContents.h"
#include "tests/support/MessageTexts.h"

namespace veltrum::testing {
namespace {

using scan::testing::FindAttribute;
using scan::testing::Get16;
using scan::testing::Get32;

// "abcdef.txt" with the letters set in the bits of `upper` in capitals.
std::u16string CaseForm(unsigned upper) {
  std::u16string name = u"abcdef.txt";
  for (unsigned i = 0; i < 6; ++i)
    if (upper & (1u << i)) name[i] = char16_t(name[i] - u'a' + u'A');
  return name;
}

// Long names that fill a file's base record when added first, so that what comes after
// them spreads into extension records; removed once the shape is made, they leave the
// base record room for the file's attribute list.
std::u16string FillerName(int i) { return U16("filler " + std::to_string(i) + " " + std::string(200, 'x')); }
void FillBaseRecord(NtfsImageWriter& w, std::uint64_t file, std::uint64_t folder, int fillers) {
  for (int i = 0; i < fillers; ++i) w.Link(file, folder, FillerName(i));
}
void EmptyBaseRecord(NtfsImageWriter& w, std::uint64_t file, std::uint64_t folder, int fillers) {
  for (int i = 0; i < fillers; ++i) w.Remove(file, folder, FillerName(i));
}

// Names that differ only in case: three of one file in one folder and one in another,
// and a file with 40 such names.
std::uint64_t NamesDifferingInCase(NtfsImageWriter& w, int fillers) {
  const std::uint64_t folder = w.Folder(NtfsImageWriter::kRoot, U16("case"));
  const std::uint64_t three = w.File(folder, U16("Case.txt"), 3);
  w.Link(three, folder, U16("case.txt"));
  w.Link(three, folder, U16("CASE.TXT"));
  w.Link(three, w.Folder(NtfsImageWriter::kRoot, U16("other")), U16("cASE.txt"));
  const std::uint64_t forty = w.File(folder, CaseForm(0), 5000);
  FillBaseRecord(w, forty, folder, fillers);
  for (unsigned upper = 1; upper < 40; ++upper) w.Link(forty, folder, CaseForm(upper));
  EmptyBaseRecord(w, forty, folder, fillers);
  return forty;
}

// Further names and streams of 4,096 bytes added to a file in turns: each turn a name
// (and, with twins, the same name in capitals) and a stream.
void AddInTurns(NtfsImageWriter& w, std::uint64_t file, std::uint64_t folder, int turns, bool twins) {
  for (int i = 0; i < turns; ++i) {
    w.Link(file, folder, U16("spread link " + std::to_string(i) + ".dat"));
    if (twins) w.Link(file, folder, U16("SPREAD LINK " + std::to_string(i) + ".DAT"));
    w.Stream(file, U16("stream " + std::to_string(i)), 4096);
  }
}

// A file with `turns` further names and as many streams, added in turns.
std::uint64_t NamesAndStreamsInTurns(NtfsImageWriter& w, int turns, int fillers) {
  const std::uint64_t folder = w.Folder(NtfsImageWriter::kRoot, U16("turns"));
  const std::uint64_t file = w.File(folder, U16("spread.dat"), 10000);
  FillBaseRecord(w, file, folder, fillers);
  AddInTurns(w, file, folder, turns, false);
  EmptyBaseRecord(w, file, folder, fillers);
  return file;
}

// A file whose names and streams spread into records freed before, below its own. The
// driver looks for an extension record above its base first, and wraps round to the
// table's start from the table's last record: files are made until one lands in a freed
// record below (removed again); the one made before it is the table's last, and the
// shape's file. Another file then takes a freed record as its base record.
std::uint64_t ExtensionsInFreedRecords(NtfsImageWriter& w, int fillers) {
  const std::uint64_t folder = w.Folder(NtfsImageWriter::kRoot, U16("reused"));
  std::vector<std::uint64_t> gone;
  for (int i = 0; i < 30; ++i) gone.push_back(w.File(folder, U16("gone " + std::to_string(i)), 100));
  for (int i = 0; i < 30; ++i) w.Remove(gone[i], folder, U16("gone " + std::to_string(i)));
  std::uint64_t file = 0;
  for (int i = 0;; ++i) {
    const std::u16string name = U16("spread " + std::to_string(i) + ".dat");
    const std::uint64_t made = w.File(folder, name, 100);
    if (made < file) {
      w.Remove(made, folder, name);
      break;
    }
    file = made;
  }
  w.Append(file, 10000);
  FillBaseRecord(w, file, folder, fillers);
  const std::uint64_t again = w.File(folder, U16("Again.txt"), 2000);
  w.Link(again, folder, U16("AGAIN.txt"));
  AddInTurns(w, file, folder, 20, true);
  EmptyBaseRecord(w, file, folder, fillers);
  return file;
}

// A long name with its short one, and further names that differ from it in case.
std::uint64_t ShortNameBesideCaseForms(NtfsImageWriter& w, int fillers) {
  const std::uint64_t folder = w.Folder(NtfsImageWriter::kRoot, U16("short"));
  const std::uint64_t file = w.File(folder, U16("Long file name.txt"), 7000);
  w.ShortName(file, folder, "LONGFI~1.TXT");
  FillBaseRecord(w, file, folder, fillers);
  w.Link(file, folder, U16("long FILE name.txt"));
  for (int i = 0; i < 30; ++i) w.Link(file, folder, U16("LONG file name " + std::to_string(i) + ".TXT"));
  EmptyBaseRecord(w, file, folder, fillers);
  return file;
}

// Where a file's attributes lie, as its records on disk say.
struct FileLayout {
  bool list = false;             // its base record holds an attribute list
  bool nonResidentList = false;  // that list lies in clusters of its own
  int extensions = 0;            // records in use that name it as their base
  bool extensionBelowBase = false;
};

FileLayout LayoutOf(const std::string& image, std::uint64_t file) {
  const DiskTable table = ReadDiskTable(image);
  FileLayout layout;
  for (std::uint64_t n = 0; n < table.records.size(); ++n) {
    std::vector<std::uint8_t> record = table.records[n].second;
    if (!platform::ApplyNtfsFixups(record) || (record[0x16] & 1) == 0) continue;
    if (n == file) {
      const auto list = FindAttribute(record, scan::testing::kAttributeListType);
      layout.list = list.has_value();
      layout.nonResidentList = list && record.at(*list + 8) != 0;
    }
    std::uint64_t reference = 0;
    for (int i = 0; i < 6; ++i) reference |= std::uint64_t(record[0x20 + i]) << (8 * i);
    if (reference != file) continue;
    ++layout.extensions;
    layout.extensionBelowBase |= n < file;
  }
  return layout;
}

// A copy of the image whose file keeps its attribute list, read from the list's
// clusters, in its base record instead (the clusters stay marked in use).
std::string ListMovedIntoBaseRecord(const std::string& image, std::uint64_t file) {
  platform::NtfsVolume volume(image, platform::NtfsVolume::IoMode::Buffered);
  volume.LoadVolumeData();
  std::vector<std::uint8_t> base(volume.VolumeData().BytesPerFileRecordSegment);
  if (!volume.ReadFileRecord(file, base)) throw std::runtime_error("no record " + std::to_string(file));
  const std::size_t at = FindAttribute(base, scan::testing::kAttributeListType).value();
  const std::vector<std::uint8_t> value =
      volume.ReadAttributeListValue(std::span(base).subspan(at, Get32(base, at + 4))).value();
  return CopyWithEditedRecords(image, "list-in-base", {{file, FixedUp([value](std::span<std::uint8_t> b) {
    const std::size_t at = FindAttribute(b, scan::testing::kAttributeListType).value();
    const std::size_t oldLength = Get32(b, at + 4);
    const std::size_t length = (0x18 + value.size() + 7) / 8 * 8;
    const std::size_t used = Get32(b, 0x18);
    ASSERT_LE(used - oldLength + length, b.size()) << "the list does not fit its base record";
    std::vector<std::uint8_t> attribute(length, 0);
    PutAt(attribute, 0, scan::testing::kAttributeListType, 4);
    PutAt(attribute, 4, length, 4);
    PutAt(attribute, 0x0A, 0x18, 2);
    PutAt(attribute, 0x0E, Get16(b, at + 0x0E), 2);
    PutAt(attribute, 0x10, value.size(), 4);
    PutAt(attribute, 0x14, 0x18, 2);
    std::copy(value.begin(), value.end(), attribute.begin() + 0x18);
    std::vector<std::uint8_t> rest(b.begin() + std::ptrdiff_t(at + oldLength), b.begin() + std::ptrdiff_t(used));
    std::fill(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(used), 0);
    std::copy(attribute.begin(), attribute.end(), b.begin() + std::ptrdiff_t(at));
    std::copy(rest.begin(), rest.end(), b.begin() + std::ptrdiff_t(at + length));
    PutAt(b, 0x18, used - oldLength + length, 4);
  })}});
}

// A name as a scan and the driver show it: its file, kind, size and allocation (of a
// file with several names; that of a file with one is left to the other suites).
struct ShownName {
  std::uint64_t record = 0;
  bool folder = false;
  std::uint64_t size = 0;
  std::optional<std::uint64_t> allocated;
};

// The names the driver shows, as the mounted image lists them (where no mount can be made
// here, as sleuthkit lists them), each of a file with several names with what its
// file's records allocate.
std::map<std::string, ShownName> DriverView(const std::string& image, std::uint32_t clusterSize) {
  std::map<std::string, DriverName> names;
  if (auto mounted = MountedNames(image)) {
    names = std::move(*mounted);
  } else {
    for (const auto& [path, name] : FlsNames(image)) {
      const FlsEntry& e = name.Entry;
      if (path.front() != '$') names[path] = {e.Record, e.Folder ? 0 : e.Size, e.Folder};
    }
  }
  std::map<std::uint64_t, int> namesOf;
  for (const auto& [path, name] : names) namesOf[name.Record] += name.Folder ? 0 : 1;
  std::map<std::uint64_t, std::uint64_t> allocated;
  std::map<std::string, ShownName> view;
  for (const auto& [path, name] : names) {
    ShownName& shown = view[path] = {name.Record, name.Folder, name.Size, std::nullopt};
    if (namesOf[name.Record] < 2) continue;
    if (!allocated.contains(name.Record))
      allocated[name.Record] = IstatAllocatedClusters(image, name.Record) * clusterSize;
    shown.allocated = allocated[name.Record];
  }
  return view;
}

std::string Text(const std::map<std::string, ShownName>& names, const std::string& path) {
  const auto it = names.find(path);
  if (it == names.end()) return "-";
  const ShownName& n = it->second;
  return "record " + std::to_string(n.record) + (n.folder ? " folder" : " size " + std::to_string(n.size)) +
         (n.allocated ? " allocated " + std::to_string(*n.allocated) : "");
}

// The paths two listings show differently, each with both sides ("-" where one has none).
std::vector<std::string> Differences(const std::map<std::string, ShownName>& ours,
                                     const std::map<std::string, ShownName>& driver) {
  std::set<std::string> paths;
  for (const auto& [path, name] : ours) paths.insert(path);
  for (const auto& [path, name] : driver) paths.insert(path);
  std::vector<std::string> differences;
  for (const std::string& path : paths)
    if (Text(ours, path) != Text(driver, path))
      differences.push_back(path + ": ours " + Text(ours, path) + ", the driver's " + Text(driver, path));
  return differences;
}

// What the counted entries below the root allocate (a folder's own streams among them),
// which the root's total must add up to.
std::uint64_t CountedAllocation(const std::map<std::string, EngineEntry>& entries) {
  std::uint64_t total = 0;
  for (const auto& [path, entry] : entries) total += entry.DoNotCount ? 0 : entry.Alloc;
  return total;
}

// A scan shows every name the driver shows and no other name of a user's file, each with
// its file's size and all that the file's records allocate; one name of each file is
// counted, and the root adds up what the counted ones allocate.
void ExpectWhole(const scan::TNTFS_FILES& engine, const std::map<std::string, ShownName>& driver) {
  std::map<std::string, ShownName> ours;
  std::map<std::uint64_t, int> counted;
  const std::map<std::string, EngineEntry> entries = EngineEntries(engine);
  for (const auto& [path, entry] : entries) {
    if (path.front() == '$') continue;
    const auto known = driver.find(path);
    const bool allocationKnown = known != driver.end() && known->second.allocated;
    ours[path] = {entry.Record, entry.Folder, entry.Folder ? 0 : entry.Size,
                  allocationKnown ? std::optional(entry.Alloc) : std::nullopt};
    if (!entry.Folder) counted[entry.Record] += entry.DoNotCount ? 0 : 1;
  }
  EXPECT_EQ(Differences(ours, driver), std::vector<std::string>{});
  for (const auto& [record, count] : counted) EXPECT_EQ(count, 1) << "counted names of record " << record;
  EXPECT_EQ(std::uint64_t(engine.FFileList[0]->SubFoldersTotSizeAlloc), CountedAllocation(entries));
}

struct DriverShape {
  const char* name;
  NtfsFormat format;
  // Makes the shape, with its file's base record filled first by so many names; returns
  // the file whose records it spreads.
  std::function<std::uint64_t(NtfsImageWriter&, int fillers)> make;
  std::function<bool(const FileLayout&)> holds;
  // The file's attribute list then moved into its base record, where the fillers were.
  bool listInBaseRecord = false;
};

TEST(NtfsDriverShapes, ValidVolumesAreReadWhole) {
  const NtfsFormat small{16ull << 20, 4096, 512};
  const NtfsFormat largeRecords{16ull << 20, 4096, 4096};
  const auto spread = [](const FileLayout& l) { return l.list && l.extensions > 0; };
  const auto spreadBelow = [](const FileLayout& l) { return l.list && l.extensionBelowBase; };
  const auto turns = [](int count) {
    return [count](NtfsImageWriter& w, int fillers) { return NamesAndStreamsInTurns(w, count, fillers); };
  };
  const DriverShape shapes[] = {
      {"names that differ only in case", small, NamesDifferingInCase, spread},
      {"names that differ only in case, the list in the base record", largeRecords, NamesDifferingInCase, spread,
       true},
      {"a short name beside further names that differ in case", small, ShortNameBesideCaseForms, spread},
      {"20 names and 20 streams in turns", small, turns(20), spread},
      {"3 names and 3 streams in turns, the list in the base record", small, turns(3), spread, true},
      {"40 names and 40 streams in turns, in records of 4 KiB", largeRecords, turns(40), spread},
      {"extension records below their base in records freed before", small, ExtensionsInFreedRecords, spreadBelow},
      {"extension records below their base, the list in the base record", largeRecords, ExtensionsInFreedRecords,
       spreadBelow, true},
  };
  for (const DriverShape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    std::string image = TestTempFolder() + "/driver-shape.img";
    NtfsImageWriter::Format(image, shape.format);
    std::uint64_t file = 0;
    {
      NtfsImageWriter w(image);
      file = shape.make(w, shape.listInBaseRecord ? int(shape.format.SectorSize / 256) + 2 : 0);
      w.Close();
    }
    if (shape.listInBaseRecord) image = ListMovedIntoBaseRecord(image, file);
    const FileLayout layout = LayoutOf(image, file);
    EXPECT_TRUE(shape.holds(layout) && layout.nonResidentList != shape.listInBaseRecord)
        << "the shape is not made: list " << layout.list << ", in clusters " << layout.nonResidentList << ", "
        << layout.extensions << " extension records, below the base " << layout.extensionBelowBase;
    const std::map<std::string, ShownName> driver = DriverView(image, shape.format.ClusterSize);
    const ImageAndDump scans = ScanImageAndDump(image, {}, {});
    ASSERT_TRUE(scans.image && scans.dump);
    for (const scan::TNTFS_FILES* scanned : {scans.image.get(), scans.dump.get()}) ExpectWhole(*scanned, driver);
  }
}

// Every cluster size mkntfs makes, from 512 bytes to 2 MiB: each file shows what the
// mounted driver says it allocates, a folder's own stream counts in the folder's total,
// and the root's total is what every record allocates; read from the volume, from its
// dump, and from that dump without its trailer (whose cluster size no volume data states).
TEST(NtfsDriverShapes, EveryClusterSizeShowsTheDriversAllocation) {
  for (std::uint32_t cluster = 512; cluster <= (2u << 20); cluster *= 2) {
    SCOPED_TRACE("clusters of " + std::to_string(cluster) + " bytes");
    const std::string image = TestTempFolder() + "/clusters.img";
    NtfsImageWriter::Format(image, {cluster >= (512u << 10) ? 64ull << 20 : 16ull << 20, cluster, 512});
    {
      NtfsImageWriter w(image);
      w.File(NtfsImageWriter::kRoot, u"one.bin", 5000);
      w.File(NtfsImageWriter::kRoot, u"four.bin", 3ull * cluster + 1);
      w.Stream(w.Folder(NtfsImageWriter::kRoot, u"streams"), u"stream", 20000);
      w.Close();
    }
    const auto driver = MountedAllocations(image, {"one.bin", "four.bin", "streams:stream"});
    if (!driver) GTEST_SKIP() << "the image cannot be mounted here";
    const std::string dump = DumpOfImage(image, "clusters");
    ASSERT_FALSE(dump.empty());
    const std::string bytes = ReadFile(dump);
    const std::string bare = TestTempFolder() + "/clusters-bare.mft";
    WriteFile(bare, bytes.substr(0, bytes.size() - 105));
    const struct {
      const char* what;
      std::unique_ptr<scan::TNTFS_FILES> engine;
    } scans[] = {{"volume", ScanDamagedImage(image)},
                 {"dump", ScanDamagedDump(dump)},
                 {"dump without its trailer", ScanDamagedDump(bare)}};
    for (const auto& [what, engine] : scans) {
      SCOPED_TRACE(what);
      EXPECT_EQ(EnglishTexts(engine->Warnings), std::vector<std::string>{});
      const std::map<std::string, EngineEntry> entries = EngineEntries(*engine);
      EXPECT_EQ(entries.at("one.bin").Alloc, driver->at("one.bin"));
      EXPECT_EQ(entries.at("four.bin").Alloc, driver->at("four.bin"));
      const scan::TMFT_RECORD& streams = *engine->FFileList.at(engine->FindFileListIndex(entries.at("streams").Record));
      EXPECT_EQ(std::uint64_t(streams.SubFoldersTotSizeAlloc), driver->at("streams:stream"));
      EXPECT_EQ(std::uint64_t(engine->FFileList[0]->SubFoldersTotSizeAlloc), CountedAllocation(entries));
    }
  }
}

}  // namespace
}  // namespace veltrum::testing
