// The names of files and folders as the driver keeps them, and damaged: a volume whose
// names are all sound tells nothing, whatever form they take; each name damaged is told,
// in a scan of the image and of its dump, and no folder shows a name twice.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "platform/NtfsVolume.h"
#include "scan/NtfsFiles.h"
#include "tests/scan/ntfs/DamagedScans.h"
#include "tests/scan/ntfs/EngineEntries.h"
#include "tests/scan/ntfs/NtfsTestImages.h"
#include "tests/scan/support/RecordBuilder.h"

namespace veltrum::testing {
namespace {

using scan::testing::FindAttribute;
using scan::testing::Get16;

// The value of the record's n-th $FILE_NAME attribute (0 first).
std::size_t NameValue(std::span<const std::uint8_t> record, int n) {
  std::size_t at = Get16(record, 0x14);
  for (;;) {
    const std::uint32_t type = scan::testing::Get32(record, at);
    if (type == 0x30 && n-- == 0) return at + Get16(record, at + 0x14);
    if (type == 0xFFFFFFFF) throw std::runtime_error("no such name");
    at += scan::testing::Get32(record, at + 4);
  }
}

// The value of the record's $FILE_NAME in the given namespace.
std::size_t NameValueIn(std::span<const std::uint8_t> record, std::uint8_t nameSpace) {
  for (int n = 0;; ++n)
    if (const std::size_t value = NameValue(record, n); record[value + 0x41] == nameSpace) return value;
}

// The entries of a scan by record number (several per number for further names).
std::multimap<std::uint64_t, std::string> PathsByRecord(const std::map<std::string, EngineEntry>& entries) {
  std::multimap<std::uint64_t, std::string> paths;
  for (const auto& [path, entry] : entries) paths.emplace(entry.Record, path);
  return paths;
}

// Two entries of one path: what no folder can hold.
bool HoldsAPathTwice(const scan::TNTFS_FILES& engine) {
  std::vector<std::string> paths;
  for (const scan::PMFT_RECORD r : engine.FFileList)
    if (r != nullptr) paths.push_back(scan::GetFullPathBytes(r));
  std::sort(paths.begin(), paths.end());
  return std::adjacent_find(paths.begin(), paths.end()) != paths.end();
}

// Short names beside long ones (two names of one file in its header's count), a name of
// lone low surrogates, a folder with a short name: all as a volume may hold them, read
// whole and told as nothing, in the image and in its dump.
TEST(NtfsNames, NamesAsTheDriverKeepsThemTellNothing) {
  const NamesImage& image = NamesNtfsImage();
  const ImageAndDump scans = ScanImageAndDump(image.Path, {}, {});
  ASSERT_TRUE(scans.image && scans.dump);
  for (const scan::TNTFS_FILES* scanned : {scans.image.get(), scans.dump.get()}) {
    const std::map<std::string, EngineEntry> entries = EngineEntries(*scanned);
    EXPECT_TRUE(entries.at("names/Long folder name").Folder);
    EXPECT_EQ(entries.at("names/Long folder name/inside.txt").Size, 10u);
    EXPECT_EQ(entries.at("names/Long file name.txt").Size, 100u);
    const auto paths = PathsByRecord(entries);
    ASSERT_EQ(paths.count(image.Escaped), 1u);
    const EngineEntry escaped = entries.at(paths.find(image.Escaped)->second);
    EXPECT_EQ(escaped.Size, 20u);
    EXPECT_FALSE(escaped.DoNotCount);
    EXPECT_EQ(paths.count(image.LongFile), 1u) << "a short name is never shown";
  }
}

struct NameCase {
  const char* name;
  std::function<NumberedEdits(const NamesImage&)> edits;
  std::vector<std::string> warnings;  // of the image and of its dump alike
  std::function<void(const std::map<std::string, EngineEntry>&)> check = nullptr;
};

// A folder has one long name, wherever its names lie: a second, before its own in the
// same folder or in another, is damage of the folder's record, which is shown once. Two
// entries of one folder cannot share a name: the second is damage. A header that counts
// more names than its file holds has lost some; one that counts fewer lost none.
TEST(NtfsNames, EveryDamagedNameIsToldAndNoFolderHoldsANameTwice) {
  const auto shortMadeLong = [](std::uint64_t folder) {
    return FixedUp([folder](std::span<std::uint8_t> b) {
      const std::size_t value = NameValueIn(b, scan::testing::kDosNamespace);
      b[value + 0x41] = scan::testing::kWin32Namespace;
      if (folder != 0) PutAt(b, value, folder | std::uint64_t(5) << 48, 8);
    });
  };
  // The namespace byte of the file's short name, or of its long one, made one no name
  // has.
  const auto inNoNamespace = [](bool shortName, std::uint8_t nameSpace) {
    return FixedUp([=](std::span<std::uint8_t> b) {
      int n = 0;
      while ((b[NameValue(b, n) + 0x41] == scan::testing::kDosNamespace) != shortName) ++n;
      b[NameValue(b, n) + 0x41] = nameSpace;
    });
  };
  const auto linkCount = [](std::uint16_t count) {
    return FixedUp([count](std::span<std::uint8_t> b) { PutAt(b, 0x12, count, 2); });
  };
  // The folder is shown once, under one of its names (which is its own, the table does
  // not say), with what it holds below it.
  const NamesImage& image = NamesNtfsImage();
  const auto longFileShownOnce = [&](const std::map<std::string, EngineEntry>& e) {
    const auto paths = PathsByRecord(e);
    ASSERT_EQ(paths.count(image.LongFile), 1u);
    EXPECT_EQ(paths.find(image.LongFile)->second, "names/Long file name.txt");
    EXPECT_EQ(e.at("names/Long file name.txt").Size, 100u);
  };
  const auto folderShownOnce = [&](const std::map<std::string, EngineEntry>& e) {
    const auto paths = PathsByRecord(e);
    ASSERT_EQ(paths.count(image.LongFolder), 1u);
    const std::string folder = paths.find(image.LongFolder)->second;
    EXPECT_TRUE(folder == "names/Long folder name" || folder == "names/LONGFO~1" || folder == "LONGFO~1") << folder;
    EXPECT_TRUE(e.contains(folder + "/inside.txt"));
  };
  const NameCase cases[] = {
      {"a folder's short name made a long one, before its own",
       [&](const NamesImage& n) { return NumberedEdits{{n.LongFolder, shortMadeLong(0)}}; }, {DamagedShown(1)},
       folderShownOnce},
      {"a folder's short name made a long one in another folder",
       [&](const NamesImage& n) { return NumberedEdits{{n.LongFolder, shortMadeLong(5)}}; }, {DamagedShown(1)},
       folderShownOnce},
      {"a name made its sibling's",
       [](const NamesImage& n) {
         return NumberedEdits{{n.TwinTwo, FixedUp([](std::span<std::uint8_t> b) {
                                 const std::size_t value = NameValue(b, 0);
                                 PutAt(b, value + 0x42 + 2 * 5, u'1', 2);
                               })}};
       },
       {DamagedLeftOut(1)},
       [](const std::map<std::string, EngineEntry>& e) { EXPECT_EQ(e.at("names/twin 1.txt").Size, 30u); }},
      // A name in no namespace: a short name's form may be the short alias, which is
      // never shown; any other is shown as the long name it must be. Both are told.
      {"a short name in no namespace",
       [&](const NamesImage& n) { return NumberedEdits{{n.LongFile, inNoNamespace(true, 4)}}; }, {DamagedShown(1)},
       longFileShownOnce},
      {"a long name in no namespace",
       [&](const NamesImage& n) { return NumberedEdits{{n.LongFile, inNoNamespace(false, 0xFF)}}; },
       {DamagedShown(1)}, longFileShownOnce},
      {"a header counting a name more than its file holds",
       [&](const NamesImage& n) { return NumberedEdits{{n.LongFile, linkCount(3)}}; }, {DamagedShown(1)}},
      {"a header counting a name less than its file holds",
       [&](const NamesImage& n) { return NumberedEdits{{n.LongFile, linkCount(1)}}; }, {}},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageAndDump scans =
        ScanImageAndDump(CopyWithEditedRecords(image.Path, "names-damaged", c.edits(image)), c.warnings, c.warnings);
    ASSERT_TRUE(scans.image && scans.dump);
    for (const scan::TNTFS_FILES* scanned : {scans.image.get(), scans.dump.get()}) {
      EXPECT_FALSE(HoldsAPathTwice(*scanned));
      if (c.check) c.check(EngineEntries(*scanned));
    }
  }
}

}  // namespace
}  // namespace veltrum::testing
