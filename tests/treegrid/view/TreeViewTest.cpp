// Construction defaults, Assign, font-driven row height, scaling, colours and the
// scroll-bar options.
#include "ProgramTrees.h"
#include "TestTree.h"
#include "treegrid/GridTreeError.h"

#include <QCoreApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace veltrum::grid::testing {
namespace {

TEST(TreeDefaults, FreshTree) {
  TGridDrawTree tree;
  EXPECT_EQ(tree.DefaultNodeHeight(), 18u);
  EXPECT_EQ(tree.Indent(), 18);
  EXPECT_EQ(tree.Margin(), 4);
  EXPECT_EQ(tree.TextMargin(), 4);
  EXPECT_EQ(tree.NodeDataSize(), -1);
  tree.SetDoubleBuffered(false);
  EXPECT_TRUE(tree.DoubleBuffered());
  EXPECT_EQ(tree.SelectionBlendFactor(), 128);
  EXPECT_EQ(tree.AnimationDuration(), 200u);
  EXPECT_EQ(tree.LineStyle(), lsDotted);
  EXPECT_EQ(tree.ButtonStyle(), bsRectangle);
  EXPECT_EQ(tree.NodeAlignment(), naProportional);
  EXPECT_EQ(tree.Colors().FocusedSelectionColor(), toolkit::clHighlight);
  EXPECT_EQ(tree.Colors().TreeLineColor(), toolkit::clBtnShadow);
  EXPECT_EQ(tree.ScrollBarOptions().ScrollBars(), ssBoth);
  EXPECT_EQ(tree.ScrollBarOptions().VerticalIncrement(), 20);
  EXPECT_EQ(tree.Header().Height(), 19);
  EXPECT_EQ(tree.Header().Options(), DefaultHeaderOptions);
  EXPECT_EQ(tree.Header().SortColumn(), NoColumn);
  EXPECT_EQ(tree.size(), QSize(200, 100));
}

TEST(TreeProperties, AnimationDurationSwitchesTheAnimatedToggle) {
  TGridDrawTree tree;
  tree.SetAnimationDuration(0);
  EXPECT_FALSE(tree.TreeOptions().AnimationOptions() & toAnimatedToggle);
  tree.SetAnimationDuration(150);
  EXPECT_TRUE(tree.TreeOptions().AnimationOptions() & toAnimatedToggle);
}

TEST(TreeProperties, AssignCopiesSettingsAndTheRootCount) {
  TestTree source;
  source.AddRows(nullptr, 5);
  source.SetIndent(25);
  source.Colors().SetFocusedSelectionColor(13158600);
  source.Header().Columns().Add()->SetText(QStringLiteral("A"));
  TestTree target;
  target.Assign(source);
  EXPECT_EQ(target.RootNodeCount(), 5u);
  EXPECT_EQ(target.Indent(), 25);
  EXPECT_EQ(target.Colors().FocusedSelectionColor(), 13158600);
  EXPECT_EQ(target.Header().Columns().Count(), 1);
  TestTree readOnly;
  readOnly.TreeOptions().SetMiscOptions(readOnly.TreeOptions().MiscOptions() | toReadOnly);
  EXPECT_THROW(readOnly.Assign(source), EGridTreeError);
}

// A font whose line height is `height` pixels, when one exists.
QFont FontOfHeight(int height) {
  QFont font;
  for (int pixels = 4; pixels < 60; ++pixels) {
    font.setPixelSize(pixels);
    if (QFontMetrics(font).height() == height) return font;
  }
  return font;
}

TEST(TreeProperties, RowHeightGrowsWithTheFontOnly) {
  TestTree tree;
  tree.TreeOptions().SetAutoOptions(tree.TreeOptions().AutoOptions() | toAutoChangeScale);
  ShowAt(tree, 200, 100);
  const QFont big = FontOfHeight(20);
  ASSERT_EQ(QFontMetrics(big).height(), 20);
  tree.setFont(big);
  EXPECT_EQ(tree.DefaultNodeHeight(), 22u);
  QFont small = big;
  small.setPixelSize(6);
  tree.setFont(small);
  EXPECT_EQ(tree.DefaultNodeHeight(), 22u) << "never shrinks";
}

TEST(TreeProperties, ScalingKeepsSubtreeHeightsSound) {
  TestTree tree;
  tree.TreeOptions().SetAutoOptions(tree.TreeOptions().AutoOptions() | toAutoChangeScale);
  PGridNode top = tree.AddRows(nullptr, 2);
  PGridNode middle = tree.AddRows(top, 3);
  tree.AddRows(middle, 4);
  tree.SetExpanded(top, true);
  tree.SetExpanded(middle, true);
  tree.InitNode(top);  // the others stay uninitialised
  tree.ScaleTree(144, 96);
  EXPECT_EQ(tree.DefaultNodeHeight(), 27u);
  EXPECT_EQ(tree.Indent(), 27);
  EXPECT_EQ(tree.Margin(), 6);
  EXPECT_EQ(tree.CheckInvariants(), "") << "ancestors follow the scaled uninitialised rows";
  EXPECT_EQ(tree.RootNode()->TotalHeight, (2 + 3 + 4) * 27u + 27u);
}

TEST(TreeColours, SameValueRepaintsNothingAndTreeLineColourRebuildsButtons) {
  TestTree tree;
  tree.TreeOptions().SetPaintOptions(tree.TreeOptions().PaintOptions() & ~toThemeAware);
  int paints = 0;
  tree.OnBeforePaint = [&paints](TBaseGridTree*, QPainter&) { ++paints; };
  tree.AddRows(nullptr, 3);
  ShowAt(tree, 200, 100);
  QCoreApplication::processEvents();
  paints = 0;
  tree.Colors().SetGridLineColor(tree.Colors().GridLineColor());
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 0);
  const QRgb frameBefore = tree.ButtonImage(false).pixel(0, 4);
  tree.Colors().SetTreeLineColor(toolkit::RGB(255, 0, 0));
  EXPECT_NE(tree.ButtonImage(false).pixel(0, 4), frameBefore);
  EXPECT_EQ(qRed(tree.ButtonImage(false).pixel(0, 4)), 255);
  QCoreApplication::processEvents();
  EXPECT_GT(paints, 0);
}

TEST(TreeStartUp, ThreeTreesRunTheProcessStartUpOnce) {
  TGridDrawTree a, b, c;
  EXPECT_EQ(TreeGlobalsStartCount(), 1);
  EXPECT_EQ(TreeGlobals().HeaderSplitCursor, Qt::SplitHCursor);
  EXPECT_EQ(TreeGlobals().VertSplitCursor, Qt::SplitVCursor);
  EXPECT_NE(TreeGlobals().TreeDataFormat, 0);
}

}  // namespace
}  // namespace veltrum::grid::testing
