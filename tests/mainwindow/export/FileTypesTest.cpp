// The file-type table: extension keys, totals with hard links and filters, the size
// ranks, the export's order and the file-type CSV's bytes.
#include <gtest/gtest.h>

#include "mainwindow/export/core/ExportSwitches.h"
#include "mainwindow/export/core/FileTypesCsvExport.h"
#include "mainwindow/export/core/RecordExportTree.h"
#include "tests/mainwindow/export/ExportTestSupport.h"

namespace veltrum::mainwindow::exports {
namespace {

using testing::RecordStore;

TEST(FileTypes, ExtensionKeys) {
  struct Case {
    std::u16string name;
    std::string key;
  };
  for (const Case& c : std::vector<Case>{
           {u"Photo.JPG", ".jpg"},
           {u"archive.tar.gz", ".gz"},
           {u"README", ""},
           {u".gitignore", ".gitignore"},
           {u"a.12345678901234", ".12345678901234"},  // 15 characters with the dot
           {u"a.123456789012345", ""},                // 16: too long
           {u"x.\u00c4B", ".\u00c4b"},                // only A..Z are folded
           {u"end.", "."},
       }) {
    EXPECT_EQ(ExtensionKey(c.name), c.key);
  }
}

struct TypedTree {
  RecordStore store;
  TypedTree() {
    auto* root = store.Folder(nullptr, u"/t");
    auto* logs = store.Folder(root, u"logs");
    store.File(root, u"a.TXT", 10, 4096);
    store.File(root, u"b.txt", 20, 4096);
    store.File(logs, u"x.log", 500, 4096);
    auto* link = store.File(logs, u"c.txt", 30, 4096);
    link->DoNotCountFlag = true;
    store.File(root, u"Makefile", 40, 0);
    store.File(root, u"name.muchtoolongextension", 1, 1);
    store.Finish();
  }
  const scan::TFinishedScan scanned{*store.engine};
  const scan::TFinishedScan* engines[1] = {&scanned};
};

struct FixedNames final : TFileTypeNames {
  std::string TypeName(std::string_view extension) override {
    return extension == ".txt" ? "Text, \"plain\"" : std::string();
  }
};

// Of a result that is not whole (a scan cancelled, a folder not read) every total of
// the table is a lower bound too.
TEST(FileTypes, TotalsOfAResultNotWholeAreLowerBounds) {
  TypedTree t;
  scan::MarkCutShort(*t.store.engine->FFileList[1]);  // logs, as a cancel leaves it
  t.store.Finish();
  TFileTypeTable table;
  table.Build(t.engines, nullptr, TRecordExportTree(t.engines, TTreeSort::ByName).TopLevel());
  EXPECT_TRUE(table.LowerBounds());
  // Its file says so on its first line, after the titles every reader knows.
  testing::TempFolder folder;
  FixedNames names;
  ExportFileTypes(table.Rows(), names, folder / "types.csv", TCsvLocale{}, table.LowerBounds());
  const std::string written = testing::ReadFile(folder / "types.csv");
  EXPECT_EQ(written.substr(0, written.find("\r\n")), "\xEF\xBB\xBF"
            "Extension,File Type,Percent,Size,Allocated,Files,PARTIAL");
}

TEST(FileTypes, TotalsPerKeyLargestFirst) {
  TypedTree t;
  TFileTypeTable table;
  table.Build(t.engines, nullptr, TRecordExportTree(t.engines, TTreeSort::ByName).TopLevel());
  EXPECT_FALSE(table.LowerBounds());
  const auto& rows = table.Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Ext, ".log");
  EXPECT_EQ(rows[1].Ext, ".txt");
  EXPECT_EQ(rows[1].Size, 60u);
  EXPECT_EQ(rows[1].Allocated, 8192u) << "a further name adds no allocated size";
  EXPECT_EQ(rows[1].Count, 3);
  EXPECT_EQ(rows[2].Ext, "");
  EXPECT_EQ(rows[2].Size, 41u) << "no dot and a too long extension count together";
  EXPECT_FLOAT_EQ(rows[0].Percent, 500.0f * 100.0f / 601.0f);
  const std::vector<std::string> top = table.Top12();
  ASSERT_EQ(top.size(), 12u);
  EXPECT_EQ(top[2], "");
  EXPECT_EQ(top[3], "*");
  EXPECT_EQ(top[11], "*");
}

TEST(FileTypes, ExcludedFilesCountNowhere) {
  TypedTree t;
  const TExportFilters filters("", "logs", scan::TFolderSizes::NeverMatch);
  TFileTypeTable table;
  table.Build(t.engines, &filters, {});
  ASSERT_EQ(table.Rows().size(), 2u);
  EXPECT_EQ(table.Rows()[0].Ext, "");
  EXPECT_EQ(table.Rows()[1].Ext, ".txt");
  EXPECT_EQ(table.Rows()[1].Count, 2);
  EXPECT_EQ(table.Rows()[1].Percent, 0.0f) << "no root, no share";
}

TEST(FileTypes, SortForExport) {
  TypedTree t;
  TFileTypeTable table;
  table.Build(t.engines, nullptr, {});
  auto order = [&] {
    std::vector<std::string> keys;
    for (const auto& row : table.Rows()) keys.push_back(row.Ext);
    return keys;
  };
  table.SortForExport(3);
  EXPECT_EQ(order(), (std::vector<std::string>{"", ".log", ".txt"}));
  table.SortForExport(2);
  EXPECT_EQ(order(), (std::vector<std::string>{".txt", ".log", ""}));
  table.SortForExport(1);
  EXPECT_EQ(order(), (std::vector<std::string>{".log", ".txt", ""}));
}

TEST(FileTypes, CsvBytes) {
  TypedTree t;
  TFileTypeTable table;
  table.Build(t.engines, nullptr, TRecordExportTree(t.engines, TTreeSort::ByName).TopLevel());
  testing::TempFolder folder;
  FixedNames names;
  TCsvLocale comma;
  comma.DecimalSeparator = ",";
  ExportFileTypes(table.Rows(), names, folder / "types.csv", comma, table.LowerBounds());
  EXPECT_EQ(testing::ReadFile(folder / "types.csv"),
            "\xEF\xBB\xBF"
            "Extension,File Type,Percent,Size,Allocated,Files\r\n"
            "\".log\",\"\",\"83,195\",500,4096,1\r\n"
            "\".txt\",\"Text, \"\"plain\"\"\",\"9,983\",60,8192,3\r\n"
            "\"\",\"\",\"6,822\",41,1,2\r\n");
}

TEST(FileTypes, MimeTypeNames) {
  TMimeFileTypeNames names;
  EXPECT_FALSE(names.TypeName(".txt").empty());
  EXPECT_EQ(names.TypeName(".TXT"), names.TypeName(".txt"));
  EXPECT_EQ(names.TypeName(""), "");
  EXPECT_EQ(names.TypeName(".veltrumnosuchx"), "");
  EXPECT_EQ(names.TypeName(".abcdefghijklmnop"), "") << "16 characters or more have no type";
}

}  // namespace
}  // namespace veltrum::mainwindow::exports
