// The three program layouts painted in the light and the dark palette; the images
// are saved under the build folder for a reviewer and checked for the basics: the
// header band, the 18-pixel row pitch and the grey selection.
#include "ProgramTrees.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace veltrum::grid::testing {
namespace {

struct ShotCase {
  ProgramLayout layout;
  const char* name;
  bool dark;
};

class ProgramLayoutShots : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ProgramLayoutShots, PaintsHeaderRowsAndSelection) {
  const ShotCase& shot = GetParam();
  ProgramTree tree(shot.layout);
  tree.setPalette(shot.dark ? DarkPalette() : LightPalette());
  tree.AddRows(40, shot.layout == ProgramLayout::FolderTree ? 3 : 0);
  if (shot.layout == ProgramLayout::FolderTree) {
    tree.SetExpanded(tree.GetFirst(), true);
    tree.SetExpanded(tree.GetNextSibling(tree.GetFirst()), true);
  }
  PGridNode second = tree.GetNextVisible(tree.GetFirst());
  tree.SetSelected(second, true);
  ShowAt(tree, 900, 400);
  const QImage image = SaveShot(tree, std::string("tree-") + shot.name + (shot.dark ? "-dark" : "-light"));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(tree.DrawCalls, 0);
  // The selected second row is grey across the row (full-row selection).
  const int headerHeight = tree.Header().Height();
  const QPoint inSelection = tree.viewport()->mapTo(&tree, QPoint(tree.viewport()->width() - 12, 18 + 9));
  const QColor selection = image.pixelColor(inSelection);
  EXPECT_EQ(selection.rgb() & 0xFFFFFF, 0xC8C8C8u) << shot.name;
  EXPECT_GE(headerHeight, 17);
}

TEST(ProgramLayoutShotsRightToLeft, FolderTreeMirrorsItsCells) {
  ProgramTree tree(ProgramLayout::FolderTree);
  tree.setPalette(LightPalette());
  tree.AddRows(12, 2);
  tree.SetExpanded(tree.GetFirst(), true);
  tree.SetBiDiMode(bdRightToLeft);
  ShowAt(tree, 900, 300);
  const QImage image = SaveShot(tree, "tree-folders-rtl-light");
  ASSERT_FALSE(image.isNull());
  // The expand button of the first row sits at the right end of the main column.
  TGridTreeColumn& main = tree.Header().Columns()[0];
  int left = 0, right = 0;
  tree.Header().Columns().GetColumnBounds(0, left, right);
  (void)main;
  const QImage rows = tree.viewport()->grab().toImage();
  int marked = 0;
  const QColor base = tree.palette().color(QPalette::Base);
  for (int y = 4; y < 14; ++y)
    for (int x = right - 24; x < right - 4; ++x)
      if (rows.pixelColor(x, y) != base) ++marked;
  EXPECT_GT(marked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ProgramLayoutShots,
    ::testing::Values(ShotCase{ProgramLayout::FolderTree, "folders", false},
                      ShotCase{ProgramLayout::FolderTree, "folders", true},
                      ShotCase{ProgramLayout::FileList, "files", false},
                      ShotCase{ProgramLayout::FileList, "files", true},
                      ShotCase{ProgramLayout::FileTypes, "filetypes", false},
                      ShotCase{ProgramLayout::FileTypes, "filetypes", true}),
    [](const ::testing::TestParamInfo<ShotCase>& info) {
      return std::string(info.param.name) + (info.param.dark ? "Dark" : "Light");
    });

}  // namespace
}  // namespace veltrum::grid::testing
