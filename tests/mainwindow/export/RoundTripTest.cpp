// Exports read back through the scan library's CSV re-import give the same tree:
// paths, sizes, allocated sizes and their not-counted mark, attributes, counts and
// modified dates to the second, with names that quote, break lines or are no UTF-8.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mainwindow/export/FilesCsvExport.h"
#include "mainwindow/export/RecordExportTree.h"
#include "tests/mainwindow/export/ExportTestSupport.h"

namespace veltrum::mainwindow::exports {
namespace {

using testing::ImportCsv;
using testing::ScanFolder;
using testing::TempFolder;
using testing::TreeOf;

void MakeFile(const std::string& path, std::size_t size, std::time_t modified) {
  testing::WriteFile(path, std::string(size, 'x'));
  const timespec times[2] = {{modified, 0}, {modified, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void BuildAwkwardTree(const std::string& root) {
  for (const char* folder : {"plain", "with space, comma", "quote \"q\"", "line\nbreak", "caf\xc3\xa9", "bad\xff",
                             "plain/inner", "plain/inner/deeper"}) {
    ::mkdir((root + "/" + folder).c_str(), 0755);
  }
  std::size_t size = 1;
  for (const char* file : {"README", "trailing.", ".profile", "a,b.txt", "say \"hi\".txt", "cr\rname", "two\nlines.md",
                           "\xe6\x97\xa5\xe6\x9c\xac.txt", "raw\xfe\xff.bin", "back\\slash", "plain/a.TXT",
                           "plain/inner/x", "plain/inner/deeper/y.z", "line\nbreak/in.txt", "bad\xff/\xff",
                           "with space, comma/big.dat", "caf\xc3\xa9/menu"}) {
    MakeFile(root + "/" + file, size * 777, 1700000000 + static_cast<std::time_t>(size) * 3607);
    size += 3;
  }
  // A second name of a file: counted once in the allocated totals.
  ::link((root + "/plain/a.TXT").c_str(), (root + "/quote \"q\"/link.txt").c_str());
}

TEST(CsvRoundTrip, AwkwardNamesInAFolderTree) {
  TempFolder folder;
  const std::string root = folder / "tree";
  ::mkdir(root.c_str(), 0755);
  BuildAwkwardTree(root);
  const auto engine = ScanFolder(root);
  const scan::TNTFS_FILES* engines[] = {engine.get()};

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
    EXPECT_EQ(expected.size(), 27u);
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(imported->Warnings.empty()) << imported->Warnings.front();
  }
}

}  // namespace
}  // namespace veltrum::mainwindow::exports
