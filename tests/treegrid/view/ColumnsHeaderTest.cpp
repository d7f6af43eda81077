// Columns and header: the program's column tables, width and position rules, the
// sort and main column, width distribution and the header height limits.
#include "ProgramTrees.h"

#include <gtest/gtest.h>

namespace veltrum::grid::testing {
namespace {

TGridTreeColumns& ColumnsOf(TBaseGridTree& tree) { return tree.Header().Columns(); }

TEST(ProgramColumnTables, PositionsAndLeftEdgesFollowTheDeclaredLayout) {
  for (ProgramLayout layout : {ProgramLayout::FolderTree, ProgramLayout::FileList, ProgramLayout::FileTypes}) {
    ProgramTree tree(layout);
    const auto& designed = ProgramColumns(layout);
    TGridTreeColumns& columns = ColumnsOf(tree);
    ASSERT_EQ(columns.Count(), static_cast<int>(designed.size()));
    int left = 0;
    for (TColumnPosition p = 0; p < designed.size(); ++p) {
      const TColumnIndex index = columns.ColumnFromPosition(p);
      ASSERT_GE(index, 0);
      EXPECT_EQ(designed[static_cast<std::size_t>(index)].position, p);
      EXPECT_EQ(columns[index].Position(), p);
      int l = 0, r = 0;
      columns[index].GetUnscrolledBounds(l, r);
      EXPECT_EQ(l, left) << "column " << index;
      left += designed[static_cast<std::size_t>(index)].width;
    }
    EXPECT_EQ(columns.TotalWidth(), left);
    EXPECT_EQ(tree.Header().MainColumn(), 0);
  }
}

TEST(Columns, WidthLimits) {
  ProgramTree tree(ProgramLayout::FileList);
  TGridTreeColumn& column = ColumnsOf(tree)[2];
  column.SetWidth(3);
  EXPECT_EQ(column.Width(), 10) << "below MinWidth";
  column.SetWidth(500);
  column.SetMinWidth(20000);
  EXPECT_EQ(column.MinWidth(), 10000) << "MinWidth is capped by MaxWidth";
  EXPECT_EQ(column.Width(), 10000) << "the width follows the new limit";
  column.SetMaxWidth(5);
  EXPECT_EQ(column.MaxWidth(), 10000) << "MaxWidth is at least MinWidth";
}

TEST(Columns, PositionBeyondTheLastAndFixedArea) {
  ProgramTree tree(ProgramLayout::FileList);
  TGridTreeColumns& columns = ColumnsOf(tree);
  columns[1].SetPosition(100);
  EXPECT_EQ(columns[1].Position(), 5u);
  EXPECT_EQ(columns.ColumnFromPosition(5u), 1);
  // A fixed column moved into the scrolling area stops being fixed.
  columns[0].SetOptions(columns[0].Options() | coFixed);
  columns[0].SetPosition(3);
  EXPECT_FALSE(columns[0].Has(coFixed));
  EXPECT_EQ(columns.GetVisibleFixedWidth(), 0);
}

TEST(Columns, LookupsInsideAnUpdateAndScrollWidth) {
  ProgramTree tree(ProgramLayout::FileTypes);
  TGridTreeColumns& columns = ColumnsOf(tree);
  columns.BeginUpdate();
  EXPECT_EQ(columns.GetFirstVisibleColumn(), InvalidColumn);
  columns.EndUpdate();
  EXPECT_EQ(columns.GetFirstVisibleColumn(), 5);
  for (int i = 0; i < columns.Count(); ++i) columns[i].SetOptions(columns[i].Options() | coFixed);
  EXPECT_EQ(columns.GetScrollWidth(), tree.Indent());
}

TEST(Columns, DisplayNameAndRemovingMainAndSortColumns) {
  ProgramTree tree(ProgramLayout::FileList);
  TGridTreeColumns& columns = ColumnsOf(tree);
  columns[3].SetText(QString::fromUtf8("Größe"));
  EXPECT_EQ(columns[3].DisplayName(), QStringLiteral("Größe"));
  columns[3].SetText(QString::fromUtf8("Размер"));
  EXPECT_EQ(columns[3].DisplayName(), QStringLiteral("Column 3"));
  ASSERT_EQ(tree.Header().SortColumn(), 2);
  columns.Delete(0);
  EXPECT_EQ(tree.Header().MainColumn(), 0) << "the lowest other index";
  EXPECT_EQ(tree.Header().SortColumn(), 1) << "indexes above the removed one move down";
  columns.Delete(1);
  EXPECT_EQ(tree.Header().SortColumn(), NoColumn);
  EXPECT_EQ(static_cast<int>(columns.PositionToIndex().size()), columns.Count());
}

TEST(Header, SortColumnIsClampedAndTheCombinedSetterIgnoresTheSameColumn) {
  ProgramTree tree(ProgramLayout::FileTypes);
  TGTHeader& header = tree.Header();
  header.SetSortColumn(100);
  EXPECT_EQ(header.SortColumn(), 6);
  header.SetSortColumn(-5);
  EXPECT_EQ(header.SortColumn(), NoColumn);
  header.SetSortColumnAndDirection(2, sdAscending);
  header.SetSortColumnAndDirection(2, sdDescending);
  EXPECT_EQ(header.SortDirection(), sdAscending) << "same column: nothing happens";
  ProgramTree empty(ProgramLayout::FileTypes);
  empty.Header().Columns().Clear();
  EXPECT_EQ(empty.Header().MainColumn(), NoColumn);
}

TEST(Header, HidingTheMainColumnMovesItToTheFirstVisible) {
  ProgramTree tree(ProgramLayout::FileTypes);
  TGridTreeColumns& columns = ColumnsOf(tree);
  columns[0].SetOptions(columns[0].Options() & ~coVisible);
  EXPECT_EQ(tree.Header().MainColumn(), 5) << "column 5 sits at position 0";
}

TEST(Header, ResizeColumnsSpreadsPixelsWithBonusPixels) {
  TGridDrawTree tree;
  TGridTreeColumns& columns = ColumnsOf(tree);
  for (int i = 0; i < 3; ++i) columns.Add()->SetWidth(100);
  EXPECT_EQ(tree.Header().ResizeColumns(7, 0, 2, coVisible), 7);
  EXPECT_EQ(columns[0].Width(), 103);
  EXPECT_EQ(columns[1].Width(), 102);
  EXPECT_EQ(columns[2].Width(), 102);
  tree.Header().ResizeColumns(1, 0, 2, coVisible);
  EXPECT_EQ(columns[0].Width(), 103) << "the first column already had its bonus pixel";
  EXPECT_EQ(columns[1].Width(), 103);
  EXPECT_EQ(tree.Header().ResizeColumns(-1000, 0, 2, coVisible), 3 * 10 - 308) << "down to MinWidth only";
}

TEST(Header, HeightLimitsAndDefaultHeight) {
  TGridDrawTree tree;
  TGTHeader& header = tree.Header();
  header.SetHeight(40);
  EXPECT_EQ(header.Height(), 40) << "before the window exists: stored as it is";
  EXPECT_TRUE(header.States() & hsNeedScaling);
  header.SetOptions(header.Options() | hoVisible);
  header.SetHeight(19);
  ShowAt(tree, 300, 200);
  header.FixedAreaConstraints().SetMaxHeightPercent(50);
  // Client height + header height is the total the percentage applies to.
  const int total = tree.ClientHeight() + header.Height();
  header.SetHeight(total * 3 / 4);
  EXPECT_EQ(header.Height(), total / 2);
  header.FixedAreaConstraints().SetMaxHeightPercent(0);
  header.SetHeight(30);
  header.SetDefaultHeight(25);
  EXPECT_EQ(header.Height(), 30) << "Height differs from the old default";
  header.SetHeight(25);
  header.SetDefaultHeight(28);
  EXPECT_EQ(header.Height(), 28);
}

TEST(Header, FitHeightToFontNeverShrinks) {
  TGridDrawTree tree;
  ShowAt(tree, 300, 200);
  tree.Header().SetHeight(60);
  tree.Header().FitHeightToFont();
  EXPECT_EQ(tree.Header().Height(), 60);
}

}  // namespace
}  // namespace veltrum::grid::testing
