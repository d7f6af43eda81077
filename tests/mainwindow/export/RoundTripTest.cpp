// Exports read back through the scan library's CSV re-import give the same tree:
// paths, sizes, allocated sizes and their not-counted mark, attributes, counts and
// modified dates to the second, with names that quote, break lines or are no UTF-8
// (a name's own text may look like a row's columns before its line break),
// and rows of any length. The suite runs in a zone with an offset and daylight saving,
// where the export's local dates must come back as the moments they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <set>
#include <sstream>

#include "mainwindow/export/FilesCsvExport.h"
#include "mainwindow/export/RecordExportTree.h"
#include "platform/FileNames.h"
#include "scan/Filters.h"
#include "tests/mainwindow/export/ExportTestSupport.h"
#include "tests/scan/csv/CsvMutator.h"
#include "tests/scan/support/EngineInternals.h"

namespace veltrum::mainwindow::exports {
namespace {

using testing::ImportCsv;
using testing::ScanFolder;
using testing::TempFolder;
using testing::TreeOf;

void MakeFile(const std::string& path, std::size_t size, std::time_t modified) {
  testing::WriteFileOfSize(path, size);
  const timespec times[2] = {{modified, 0}, {modified, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void BuildAwkwardTree(const std::string& root) {
  for (const char* folder : {"plain", "with space, comma", "quote \"q\"", "line\nbreak", "caf\xc3\xa9", "bad\xff",
                             "plain/inner", "plain/inner/deeper", "row\",1,2,,0\nlike"}) {
    ::mkdir((root + "/" + folder).c_str(), 0755);
  }
  std::size_t size = 1;
  for (const char* file : {"README", "trailing.", ".profile", "a,b.txt", "say \"hi\".txt", "cr\rname", "two\nlines.md",
                           "\xe6\x97\xa5\xe6\x9c\xac.txt", "raw\xfe\xff.bin", "back\\slash", "plain/a.TXT",
                           "plain/inner/x", "plain/inner/deeper/y.z", "line\nbreak/in.txt", "bad\xff/\xff",
                           "with space, comma/big.dat", "caf\xc3\xa9/menu", "tail\",1,2,,0\nnext"}) {
    MakeFile(root + "/" + file, size * 777, 1700000000 + static_cast<std::time_t>(size) * 3607);
    size += 3;
  }
  // A second name of a file: counted once in the allocated totals.
  ::link((root + "/plain/a.TXT").c_str(), (root + "/quote \"q\"/link.txt").c_str());
}

// The awkward tree made at folder/tree, scanned.
std::unique_ptr<scan::TNTFS_FILES> ScannedAwkwardTree(const TempFolder& folder) {
  const std::string root = folder / "tree";
  ::mkdir(root.c_str(), 0755);
  BuildAwkwardTree(root);
  return ScanFolder(root);
}

TEST(CsvRoundTrip, AwkwardNamesInAFolderTree) {
  TempFolder folder;
  const std::string root = folder / "tree";
  const auto engine = ScannedAwkwardTree(folder);
  const scan::TFinishedScan scanned{*engine};
  const scan::TFinishedScan* engines[] = {&scanned};

  for (const TTreeSort sort : {TTreeSort::ByName, TTreeSort::BySize}) {
    const TRecordExportTree tree(engines, sort);
    TFilesCsvOptions options;
    options.CommandLineMode = true;  // every group: the import reads only its columns
    options.Switches.ExportMftRecNo = options.Switches.ExportAllDates = options.Switches.ExportAllSizes = true;
    options.Switches.ExportSplitFileName = options.Switches.ExportPercentOfParent = true;
    options.Switches.ExportDriveCapacity = true;
    options.Locale.DecimalSeparator = ",";
    const std::string csv = folder / "export.csv";
    ExportFilesAndFolders(tree, {}, TExportedView::FolderTree, csv, options);

    const auto imported = ImportCsv(csv);
    const auto expected = TreeOf(*engine);
    const auto actual = testing::ImportedTreeBelow(*imported, root);
    EXPECT_EQ(expected.size(), 29u);
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(imported->Warnings.empty()) << imported->Warnings.front();
  }
}

std::string ExportOf(scan::TNTFS_FILES& engine, const std::string& csv) {
  const scan::TFinishedScan scanned{engine};
  const scan::TFinishedScan* engines[] = {&scanned};
  const TRecordExportTree tree(engines, TTreeSort::ByName);
  ExportFilesAndFolders(tree, {}, TExportedView::FolderTree, csv, TFilesCsvOptions{});
  return testing::ReadFile(csv);
}

std::vector<std::string> RowsOf(const std::string& csv) {
  std::vector<std::string> rows;
  std::istringstream in(csv);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// Dates in summer, in winter and in the hour the clocks go back come back as the same
// local text (22:42:16 once came back 23:42:16), and as the moments they were; the
// folders the import makes above the listing's root have no date and export none.
TEST(CsvRoundTrip, DatesAreExactInAZoneWithDaylightSaving) {
  ASSERT_NE(scan::UTCToLocal(45000.5), 45000.5) << "the suite must run in a zone with an offset";
  TempFolder folder;
  const std::string root = folder / "tree";
  ::mkdir(root.c_str(), 0755);
  const std::time_t summer = 1689367336;     // 2023-07-14 20:42:16 UTC, 22:42:16 in Berlin
  const std::time_t winter = 1701466936;     // 2023-12-01 21:42:16 UTC
  const std::time_t repeated = 1698543000;   // 2023-10-29 01:30:00 UTC, the second 02:30
  MakeFile(root + "/summer.txt", 10, summer);
  MakeFile(root + "/winter.txt", 20, winter);
  MakeFile(root + "/repeated.txt", 30, repeated);
  const auto engine = ScanFolder(root);
  const std::string first = ExportOf(*engine, folder / "first.csv");

  const auto imported = ImportCsv(folder / "first.csv");
  EXPECT_EQ(testing::ImportedTreeBelow(*imported, root), TreeOf(*engine));
  for (const scan::TMFT_RECORD* r : imported->FFileList) {
    const std::string name = platform::EncodeFileName(scan::RecordName(*r));
    const std::time_t expected = name == "summer.txt" ? summer : name == "winter.txt" ? winter : 0;
    if (expected != 0) {
      EXPECT_EQ(std::llround((r->ModifiedDate - 25569.0) * 86400.0), expected) << name;
    }
  }

  const std::vector<std::string> again = RowsOf(ExportOf(*imported, folder / "again.csv"));
  const std::vector<std::string> rows = RowsOf(first);
  ASSERT_GT(again.size(), rows.size());
  const std::size_t above = again.size() - rows.size();  // "/" and each folder down to the root's parent
  for (std::size_t i = 1; i <= above; ++i) EXPECT_NE(again[i].find(",,0,"), std::string::npos) << again[i];
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(again[above + i], rows[i]);
}

// Rows longer than any one buffer (a chain 520 folders deep of 255-byte names, a file
// in each) all read back: once 18 of 1,041 rows were dropped without a word.
TEST(CsvRoundTrip, RowsOfADeepTreeReadBack) {
  testing::RecordStore store;
  scan::PMFT_RECORD at = store.Folder(nullptr, u"/deep");
  for (int depth = 0; depth < 520; ++depth) {
    at = store.Folder(at, std::u16string(255, static_cast<char16_t>(u'a' + depth % 26)));
    store.File(at, u"f.txt", 1, 4096);
  }
  store.Finish();
  TempFolder folder;
  ExportOf(*store.engine, folder / "deep.csv");
  const auto imported = ImportCsv(folder / "deep.csv");
  EXPECT_EQ(imported->FFileList.size(), store.engine->FFileList.size() + 1);  // and "/" above
  EXPECT_EQ(testing::ImportedTreeBelow(*imported, "/deep"), TreeOf(*store.engine));
}


// The export of an awkward tree, with quoted columns after the path, changed in every
// byte class at every place, one change at a time, keeps the rules the listing mutator
// checks (tests/scan/csv/CsvMutator.h, Breach): every row read back or counted, nothing
// invented, the lines adding up, nothing silent.
TEST(CsvRoundTrip, EveryRowOfADamagedListingIsReadOrCounted) {
  TempFolder folder;
  const auto engine = ScannedAwkwardTree(folder);
  const scan::TFinishedScan scanned{*engine};
  const scan::TFinishedScan* engines[] = {&scanned};
  const TRecordExportTree tree(engines, TTreeSort::ByName);
  TFilesCsvOptions options;
  options.CommandLineMode = true;  // quoted columns after the path: the split names
  options.Switches.ExportSplitFileName = true;
  ExportFilesAndFolders(tree, {}, TExportedView::FolderTree, folder / "clean.csv", options);
  const scan::csvtest::TListingMutator mutator(testing::ReadFile(folder / "clean.csv"));
  ASSERT_EQ(mutator.Rows().size(), 29u);
  const std::string scratch = folder / "damaged.csv";
  const scan::csvtest::TImported clean = scan::csvtest::ImportListing(mutator.Listing(), scratch);
  ASSERT_FALSE(clean.told);

  for (std::size_t i = 0; i < mutator.Count(); ++i) {
    EXPECT_EQ(scan::csvtest::Breach(mutator, clean, mutator.Mutation(i), scratch), "");
  }
}

}  // namespace
}  // namespace veltrum::mainwindow::exports
