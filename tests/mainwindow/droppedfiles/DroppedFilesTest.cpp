#include "mainwindow/droppedfiles/DroppedFiles.h"

#include <gtest/gtest.h>

#include "tests/platform/desktop/DesktopTestSupport.h"

namespace veltrum::mainwindow {
namespace {

using veltrum::testing::TempFolder;
using veltrum::testing::WriteText;

QUrl Local(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

TEST(DroppedFiles, OnlyALocalDumpOrCsvFileIsTaken) {
  TempFolder temp;
  for (const char* name : {"x.CSV", "y.Mft", "z.txt", "noext", "it's a \"dump\".mft"}) WriteText(temp / name, "data");
  std::filesystem::create_directories(temp / "folder.csv");
  struct Case {
    const char* name;
    QList<QUrl> urls;
    DroppedFileKind expected;
  };
  const std::vector<Case> cases = {
      {"a CSV export in capitals", {Local(temp / "x.CSV")}, DroppedFileKind::CsvFile},
      {"a dump in mixed case", {Local(temp / "y.Mft")}, DroppedFileKind::MftDump},
      {"an awkward name", {Local(temp / "it's a \"dump\".mft")}, DroppedFileKind::MftDump},
      {"two files: the first only", {Local(temp / "z.txt"), Local(temp / "x.CSV")}, DroppedFileKind::None},
      {"two files, the first counts", {Local(temp / "x.CSV"), Local(temp / "z.txt")}, DroppedFileKind::CsvFile},
      {"another type", {Local(temp / "z.txt")}, DroppedFileKind::None},
      {"no extension", {Local(temp / "noext")}, DroppedFileKind::None},
      {"a folder named like an export", {Local(temp / "folder.csv")}, DroppedFileKind::None},
      {"a remote file", {QUrl(QStringLiteral("https://example.org/x.csv"))}, DroppedFileKind::None},
      {"nothing", {}, DroppedFileKind::None},
  };
  for (const Case& c : cases) {
    const DropDecision decision = DecideDrop(c.urls, false);
    EXPECT_EQ(decision.kind, c.expected) << c.name;
    if (decision.Accepted()) {
      EXPECT_EQ(decision.path, c.urls.front().toLocalFile()) << c.name;
    }
  }
  EXPECT_FALSE(DecideDrop({Local(temp / "x.CSV")}, true).Accepted());  // busy: ignored
}

TEST(DroppedFiles, TheExtensionIsTheLastOneOfTheName) {
  EXPECT_EQ(KindOfDroppedName(QStringLiteral("/a.csv/b")), DroppedFileKind::None);
  EXPECT_EQ(KindOfDroppedName(QStringLiteral("/a/b.mft.csv")), DroppedFileKind::CsvFile);
  EXPECT_EQ(KindOfDroppedName(QStringLiteral("/a/.mft")), DroppedFileKind::MftDump);
  EXPECT_EQ(KindOfDroppedName(QStringLiteral("/a/b.csvx")), DroppedFileKind::None);
  // Only ASCII letters fold, as where the scan tells an export by its name: a long s
  // (U+017F) folds to "s" in Unicode, but "b.c\u017Fv" is no export the scan would read.
  EXPECT_EQ(KindOfDroppedName(QString::fromStdU16String(u"/a/b.c\u017Fv")), DroppedFileKind::None);
  EXPECT_EQ(static_cast<int>(DroppedFileKind::MftDump), 3);  // the target list's tags
  EXPECT_EQ(static_cast<int>(DroppedFileKind::CsvFile), 4);
}

}  // namespace
}  // namespace veltrum::mainwindow
