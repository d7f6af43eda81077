// Printing to a PDF file: the pages the tree image needs, counted in the file.
#include "../stringtree/StringTreeFixture.h"

#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace veltrum::grid {
namespace {

using testing::TextTree;

int PageCount(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray pdf = file.readAll();
  // Page objects, not the page tree ("/Pages").
  return static_cast<int>(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

void Print(TextTree& t, const QString& path, bool header) {
  QPdfWriter writer(path);
  writer.setResolution(96);
  writer.setPageSize(QPageSize(QPageSize::A4));
  t.tree.Print(&writer, header);
}

TEST(Printing, ASmallTreePrintsOnOnePage) {
  const veltrum::testing::TempFolder dir;
  TextTree t;
  t.tree.Header().Columns().Add()->SetText("Name");
  t.tree.Header().SetOptions(t.tree.Header().Options() | hoVisible);
  t.Build("Apple(Apple pie,Apple juice),Banana,Cherry", 1);
  t.tree.resize(300, 200);
  const QString path = QString::fromStdString(dir / "small.pdf");
  const int headerHeight = t.tree.Header().Height();
  Print(t, path, true);
  EXPECT_GT(QFile(path).size(), 0);
  EXPECT_EQ(PageCount(path), 1);
  // The header is as it was: it still follows the tree's font, at its height.
  EXPECT_TRUE(t.tree.Header().ParentFont());
  EXPECT_EQ(t.tree.Header().Height(), headerHeight);
}

TEST(Printing, ALongTreeTakesSeveralPages) {
  const veltrum::testing::TempFolder dir;
  TextTree t;
  std::string layout;
  for (int i = 0; i < 300; ++i) layout += (i ? "," : "") + std::string("Row") + std::to_string(i);
  t.Build(layout);
  t.tree.resize(200, 100);
  const QString path = QString::fromStdString(dir / "long.pdf");
  Print(t, path, false);
  // 300 rows of 18 pixels over A4 pages of about 1100 pixels at 96 dpi.
  EXPECT_GE(PageCount(path), 4);
  EXPECT_LE(PageCount(path), 6);
  EXPECT_EQ(t.tree.CheckInvariants(), "");
}

TEST(Printing, NoDevicePrintsNothing) {
  TextTree t;
  t.Build("A");
  const QFont before = t.tree.font();
  t.tree.Print(nullptr, true);
  EXPECT_EQ(t.tree.font(), before);
}

}  // namespace
}  // namespace veltrum::grid
