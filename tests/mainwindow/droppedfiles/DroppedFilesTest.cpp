#include "mainwindow/droppedfiles/DroppedFiles.h"

#include <gtest/gtest.h>

#include "tests/platform/desktop/DesktopTestSupport.h"

namespace veltrum::mainwindow {
namespace {

using veltrum::testing::TempFolder;
using veltrum::testing::WriteFile;

QUrl Local(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

TEST(DroppedFiles, OnlyALocalDumpOrCsvFileIsTaken) {
  TempFolder temp;
  for (const char* name : {"x.CSV", "y.Mft", "z.txt", "noext", "it's a \"dump\".mft"}) WriteFile(temp / name, "data");
  std::filesystem::create_directories(temp / "folder.csv");
  struct Case {
    const char* name;
    QList<QUrl> urls;
    std::optional<scan::TScanTargetType> expected;
  };
  const std::vector<Case> cases = {
      {"a CSV export in capitals", {Local(temp / "x.CSV")}, scan::DT_CSVFILE},
      {"a dump in mixed case", {Local(temp / "y.Mft")}, scan::DT_MFTFILE},
      {"an awkward name", {Local(temp / "it's a \"dump\".mft")}, scan::DT_MFTFILE},
      {"two files: the first only", {Local(temp / "z.txt"), Local(temp / "x.CSV")}, std::nullopt},
      {"two files, the first counts", {Local(temp / "x.CSV"), Local(temp / "z.txt")}, scan::DT_CSVFILE},
      {"another type", {Local(temp / "z.txt")}, std::nullopt},
      {"no extension", {Local(temp / "noext")}, std::nullopt},
      {"a folder named like an export", {Local(temp / "folder.csv")}, std::nullopt},
      {"a remote file", {QUrl(QStringLiteral("https://example.org/x.csv"))}, std::nullopt},
      {"nothing", {}, std::nullopt},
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
  EXPECT_EQ(KindOfDroppedName(QStringLiteral("/a.csv/b")), std::nullopt);
  EXPECT_EQ(KindOfDroppedName(QStringLiteral("/a/b.mft.csv")), scan::DT_CSVFILE);
  EXPECT_EQ(KindOfDroppedName(QStringLiteral("/a/.mft")), scan::DT_MFTFILE);
  EXPECT_EQ(KindOfDroppedName(QStringLiteral("/a/b.csvx")), std::nullopt);
  // Only ASCII letters fold, as where the scan tells an export by its name: a long s
  // (U+017F) folds to "s" in Unicode, but "b.c\u017Fv" is no export the scan would read.
  EXPECT_EQ(KindOfDroppedName(QString::fromStdU16String(u"/a/b.c\u017Fv")), std::nullopt);
}

}  // namespace
}  // namespace veltrum::mainwindow
