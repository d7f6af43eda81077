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
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "mainwindow/export/core/FilesCsvExport.h"
#include "mainwindow/export/core/RecordExportTree.h"
#include "platform/pure/FileNames.h"
#include "scan/Filters.h"
#include "tests/mainwindow/export/ExportTestSupport.h"
#include "tests/scan/csv/CsvMutator.h"
#include "tests/scan/support/EngineInternals.h"
#include "tests/support/MessageTexts.h"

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
    EXPECT_TRUE(imported->Warnings.empty()) << imported->Warnings.front().English();
  }
}

std::vector<std::string> RowsOf(const std::string& csv) {
  std::vector<std::string> rows;
  std::istringstream in(csv);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// Dates in summer, in winter and in the hour the clocks go back come back as the same
// local text (22:42:16 once came back 23:42:16), and as the moments they were; the
// folders the import makes above the listing's root have no date and export it as day 0
// in Berlin's time, a date with its digits in their places.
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
  const std::string first = testing::ExportFolderTree(*engine, folder / "first.csv");

  const auto imported = ImportCsv(folder / "first.csv");
  EXPECT_EQ(testing::ImportedTreeBelow(*imported, root), TreeOf(*engine));
  for (const scan::TMFT_RECORD* r : imported->FFileList) {
    const std::string name = platform::EncodeFileName(scan::RecordName(*r));
    const std::time_t expected = name == "summer.txt" ? summer : name == "winter.txt" ? winter : 0;
    if (expected != 0) {
      EXPECT_EQ(std::llround((r->ModifiedDate - 25569.0) * 86400.0), expected) << name;
    }
  }

  const std::vector<std::string> again = RowsOf(testing::ExportFolderTree(*imported, folder / "again.csv"));
  const std::vector<std::string> rows = RowsOf(first);
  ASSERT_GT(again.size(), rows.size());
  const std::size_t above = again.size() - rows.size();  // "/" and each folder down to the root's parent
  for (std::size_t i = 1; i <= above; ++i)
    EXPECT_NE(again[i].find(",1899/12/30 01:00:00,0,"), std::string::npos) << again[i];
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
  testing::ExportFolderTree(*store.engine, folder / "deep.csv");
  const auto imported = ImportCsv(folder / "deep.csv");
  EXPECT_EQ(imported->FFileList.size(), store.engine->FFileList.size() + 1);  // and "/" above
  EXPECT_EQ(testing::ImportedTreeBelow(*imported, "/deep"), TreeOf(*store.engine));
}


// The node of a path in an export tree (grouping nodes entered too); empty when none.
TExportNode NodeAt(const TExportTree& tree, const std::string& path) {
  std::vector<TExportNode> pending = tree.TopLevel();
  std::vector<TExportNode> children;
  while (!pending.empty()) {
    const TExportNode node = pending.back();
    pending.pop_back();
    if (!node.Group && scan::GetFullPathBytes(node.Record) == path) return node;
    tree.Children(node, children);
    pending.insert(pending.end(), children.begin(), children.end());
  }
  return {};
}

std::map<std::string, const scan::TMFT_RECORD*> RecordsByPath(const scan::TNTFS_FILES& engine) {
  std::map<std::string, const scan::TMFT_RECORD*> records;
  for (const scan::TMFT_RECORD* r : engine.FFileList)
    if (r != nullptr) records[scan::GetFullPathBytes(r)] = r;
  return records;
}

// What a re-import of one export shows against the scan it was made from: every figure
// of a record the scan has is the scan's, or marked as a lower bound that is no more
// than the scan's. Returns what breaks that, empty when nothing.
std::string FiguresAgainstTheScan(const scan::TNTFS_FILES& scanned, const scan::TNTFS_FILES& imported) {
  const std::map<std::string, const scan::TMFT_RECORD*> truth = RecordsByPath(scanned);
  std::string broken;
  for (const auto& [path, record] : RecordsByPath(imported)) {
    const auto found = truth.find(path);
    if (found == truth.end()) continue;  // a folder above the scan's root
    const scan::TMFT_RECORD& r = *record;
    const scan::TMFT_RECORD& t = *found->second;
    const bool exact = r.SubFoldersTotSize == t.SubFoldersTotSize &&
                       r.SubFoldersTotSizeAlloc == t.SubFoldersTotSizeAlloc &&
                       (!scan::IsFolder(r) || (r.SubFoldersNumFiles == t.SubFoldersNumFiles &&
                                               r.SubFoldersNumDirs == t.SubFoldersNumDirs));
    const bool below = r.SubFoldersTotSize <= t.SubFoldersTotSize && r.SubFoldersNumFiles <= t.SubFoldersNumFiles;
    if (scan::TotalsAreLowerBound(r) ? !below : !exact)
      broken += path + (scan::TotalsAreLowerBound(r) ? " shows more than the scan; " : " passes for whole; ");
    if (scan::TotalsAreLowerBound(t) && !scan::TotalsAreLowerBound(r)) broken += path + " lost its mark; ";
    if (scan::IsNotRead(t) != scan::IsNotRead(r)) broken += path + " is read or not read otherwise; ";
  }
  return broken;
}

// The program's own exports read back with rc 0: depth-limited, filtered, with folder or
// file rows left out, of selections, of the file list, of a scan cancelled part way,
// with every column group. Each says on line 1 whether it is partial; read back, nothing
// is told, every folder row keeps the totals it states, and every figure of a partial
// listing is the scan's or marked as a lower bound. A whole export that lost rows, or a
// partial one cut inside a row, is still told.
TEST(CsvRoundTrip, ThePartialExportsReadBackAsWhatTheyAre) {
  TempFolder folder;
  const auto awkward = ScannedAwkwardTree(folder);
  const std::string root = folder / "tree";
  // A scan the user cancelled: one folder read, one not, a file beside them.
  testing::RecordStore store;
  scan::PMFT_RECORD top = store.Folder(nullptr, u"/c");
  scan::PMFT_RECORD read = store.Folder(top, u"read");
  store.File(read, u"in.txt", 300, 4096);
  scan::MarkCutShort(*store.Folder(top, u"unread"));
  store.File(top, u"x.txt", 20, 4096);
  store.Finish();

  const struct {
    const char* title;
    const scan::TNTFS_FILES* engine;
    std::function<void(TExportSwitches&)> switches;
    std::vector<std::string> selected;  // paths below the root
    bool fileList = false;
    bool partial = true;
  } cases[] = {
      {"whole", awkward.get(), {}, {}, false, false},
      {"depth 1", awkward.get(), [](TExportSwitches& s) { s.ExportMaxDepth = 1; }, {}},
      {"depth 2", awkward.get(), [](TExportSwitches& s) { s.ExportMaxDepth = 2; }, {}},
      {"filterexclude", awkward.get(), [](TExportSwitches& s) { s.FilterExclude = "*.txt"; }, {}},
      {"filter keeping folder rows", awkward.get(), [](TExportSwitches& s) { s.Filter = "plain"; }, {}},
      {"filter keeping files only", awkward.get(), [](TExportSwitches& s) { s.Filter = "*.md"; }, {}},
      {"no folder rows", awkward.get(), [](TExportSwitches& s) { s.ExportFolders = false; }, {}},
      {"no file rows", awkward.get(), [](TExportSwitches& s) { s.ExportFiles = false; }, {}},
      {"no file rows, depth 1", awkward.get(), [](TExportSwitches& s) { s.ExportFiles = false, s.ExportMaxDepth = 1; }, {}},
      {"a folder and a loose file", awkward.get(), {}, {"/plain", "/README"}},
      {"two folders", awkward.get(), {}, {"/plain", "/bad\xff"}},
      {"the root", awkward.get(), {}, {""}, false, false},
      {"the file list", awkward.get(), {}, {"/plain/a.TXT", "/README", "/plain/inner/x"}, true},
      {"cancelled", store.engine.get(), {}, {}},
      {"cancelled, every column group", store.engine.get(),
       [](TExportSwitches& s) {
         s.ExportMftRecNo = s.ExportAllDates = s.ExportAllSizes = s.ExportSplitFileName = true;
         s.ExportPercentOfParent = s.ExportDriveCapacity = true;
       },
       {}},
      {"cancelled, depth 1", store.engine.get(), [](TExportSwitches& s) { s.ExportMaxDepth = 1; }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const scan::TFinishedScan scanned{const_cast<scan::TNTFS_FILES&>(*c.engine)};
    const scan::TFinishedScan* engines[] = {&scanned};
    const TRecordExportTree tree(engines, TTreeSort::ByName);
    const std::string base = scan::GetFullPathBytes(c.engine->FFileList.front());
    std::vector<TExportNode> selection;
    for (const std::string& path : c.selected) {
      selection.push_back(NodeAt(tree, base + path));
      ASSERT_NE(selection.back().Record, nullptr) << path;
    }
    testing::TFileListTree list;
    list.nodes = selection;
    TFilesCsvOptions options;
    options.CommandLineMode = true;
    options.DriveCapacity = [](const std::string&) { return 1000000; };
    if (c.switches) c.switches(options.Switches);
    const std::string csv = folder / "partial.csv";
    if (c.fileList) {
      ExportFilesAndFolders(list, {}, TExportedView::FileList, csv, options);
    } else {
      ExportFilesAndFolders(tree, selection, TExportedView::FolderTree, csv, options);
    }
    const std::string text = testing::ReadFile(csv);
    const std::string header = text.substr(0, text.find("\r\n"));
    EXPECT_EQ(header.ends_with(",PARTIAL"), c.partial) << header;

    const auto imported = ImportCsv(csv);
    EXPECT_EQ(EnglishTexts(imported->Warnings), std::vector<std::string>{});
    EXPECT_EQ(FiguresAgainstTheScan(*c.engine, *imported), "");
    if (c.engine == store.engine.get()) {
      const auto records = RecordsByPath(*imported);
      ASSERT_TRUE(records.contains("/c"));
      EXPECT_TRUE(scan::TotalsAreLowerBound(*records.at("/c"))) << "the root of a cancelled scan passes for whole";
    }
  }

  // Rows lost from a whole export are told; a partial one cut inside a row is too.
  const scan::TFinishedScan scanned{*awkward};
  const scan::TFinishedScan* engines[] = {&scanned};
  const TRecordExportTree tree(engines, TTreeSort::ByName);
  TFilesCsvOptions depth;
  depth.Switches.ExportMaxDepth = 2;
  for (const TFilesCsvOptions& options : {TFilesCsvOptions{}, depth}) {
    ExportFilesAndFolders(tree, {}, TExportedView::FolderTree, folder / "clean.csv", options);
    const std::string clean = testing::ReadFile(folder / "clean.csv");
    const std::size_t row = clean.find("\r\n\"" + root + "/plain/a.TXT") + 2;
    const std::string rowRemoved = clean.substr(0, row) + clean.substr(clean.find("\r\n", row) + 2);
    const std::string cut = clean.substr(0, row + 10);
    for (const std::string& damaged : {rowRemoved, cut}) {
      if (options.Switches.ExportMaxDepth > 0 && damaged == rowRemoved) continue;  // a row a depth leaves out
      testing::WriteFile(folder / "damaged.csv", damaged);
      EXPECT_FALSE(ImportCsv(folder / "damaged.csv")->Warnings.empty());
    }
  }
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
