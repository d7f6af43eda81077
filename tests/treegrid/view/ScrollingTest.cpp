// Offsets, ranges, the scroll bars and ScrollIntoView.
#include "ProgramTrees.h"
#include "TestTree.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>

namespace veltrum::grid::testing {
namespace {

TEST(Scrolling, EverythingFitsSoOffsetsStayZero) {
  TestTree tree;
  tree.AddRows(nullptr, 2);
  ShowAt(tree, 200, 200);
  tree.SetOffsetXY(QPoint(-50, -70));
  EXPECT_EQ(tree.OffsetX(), 0);
  EXPECT_EQ(tree.OffsetY(), 0);
  tree.ScrollBarOptions().SetAlwaysVisible(true);
  EXPECT_TRUE(tree.verticalScrollBar()->isVisible());
  EXPECT_FALSE(tree.verticalScrollBar()->isEnabled());
}

TEST(Scrolling, BottomSpaceAndTheBarFollowTheRange) {
  TestTree tree;
  tree.AddRows(nullptr, 20);  // 360 pixels
  ShowAt(tree, 200, 100);
  const int client = tree.ClientHeight();
  tree.SetOffsetY(-100000);
  EXPECT_EQ(tree.OffsetY(), client - 360);
  tree.SetBottomSpace(50);
  EXPECT_EQ(tree.verticalScrollBar()->maximum(), 360 + 50 - client);
  tree.SetOffsetY(-100000);
  EXPECT_EQ(tree.OffsetY(), client - 410) << "the last row can scroll 50 pixels above the bottom";
  tree.verticalScrollBar()->setValue(18);
  EXPECT_EQ(tree.OffsetY(), -18) << "a moved bar moves the tree";
}

TEST(Scrolling, SameOffsetsFireNothingAndRightToLeftReportsMirroredDeltas) {
  ProgramTree tree(ProgramLayout::FolderTree);
  tree.AddRows(40);
  ShowAt(tree, 300, 150);
  std::vector<QPoint> events;
  tree.OnScroll = [&events](TBaseGridTree*, int dx, int dy) { events.emplace_back(dx, dy); };
  tree.SetOffsetXY(QPoint(-30, -40));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], QPoint(-30, -40));
  tree.SetOffsetXY(QPoint(-30, -40));
  EXPECT_EQ(events.size(), 1u) << "nothing changed: no OnScroll";
  EXPECT_EQ(tree.EffectiveOffsetX(), 30);
  tree.SetBiDiMode(bdRightToLeft);
  tree.SetOffsetX(-20);
  EXPECT_EQ(events.back().x(), -10) << "offset +10 reported as -10";
  EXPECT_EQ(tree.EffectiveOffsetX(), static_cast<int>(tree.RangeX()) - 20 - tree.ClientWidth());
}

TEST(Scrolling, ScrollIntoViewAboveBelowAndCentred) {
  TestTree tree;
  tree.AddRows(nullptr, 100);
  PGridNode inner = tree.AddRows(tree.Row(50), 1);
  ShowAt(tree, 200, 200);
  const int client = tree.ClientHeight();
  EXPECT_TRUE(tree.ScrollIntoView(tree.Row(30), false));
  EXPECT_EQ(tree.GetDisplayRect(tree.Row(30), NoColumn, false).bottom() + 1, client) << "bottom to the bottom edge";
  EXPECT_TRUE(tree.ScrollIntoView(tree.Row(2), false));
  EXPECT_EQ(tree.GetDisplayRect(tree.Row(2), NoColumn, false).top(), 0) << "top to the top edge";
  EXPECT_FALSE(tree.ScrollIntoView(tree.Row(3), false)) << "already in view";
  tree.ScrollIntoView(tree.Row(40), false);
  EXPECT_TRUE(tree.ScrollIntoView(tree.Row(38), true)) << "centred even when in view";
  EXPECT_EQ(tree.GetDisplayRect(tree.Row(38), NoColumn, false).bottom() + 1, client / 2);
  // Expanding the parent scrolls its new rows into view already (auto-scroll on expand).
  tree.ScrollIntoView(inner, false);
  EXPECT_TRUE(tree.IsEffectivelyVisible(inner) && tree.FullyVisible(inner)) << "parents expanded";
  const QRect innerRect = tree.GetDisplayRect(inner, NoColumn, false);
  EXPECT_TRUE(innerRect.top() >= 0 && innerRect.bottom() < client) << "in view";
  EXPECT_FALSE(tree.ScrollIntoView(nullptr, false));
  EXPECT_FALSE(tree.ScrollIntoView(tree.RootNode(), false));
}

// Rows of a new default height move the focused row: it is brought back into view. A
// node made fully visible is scrolled into view too.
TEST(Scrolling, TheFocusedRowStaysInViewWhenTheDefaultHeightChanges) {
  struct Case {
    const char* name;
    std::function<void(TestTree&, PGridNode)> act;
  };
  const Case cases[] = {
      {"new default height", [](TestTree& t, PGridNode) { t.SetDefaultNodeHeight(30); }},
      {"made fully visible", [](TestTree& t, PGridNode n) { t.SetFullyVisible(n, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTree tree;
    tree.AddRows(nullptr, 40);
    ShowAt(tree, 200, 100);
    const PGridNode row = tree.Row(30);
    tree.SetFocusedNode(row);
    tree.SetOffsetY(0);
    ASSERT_LT(tree.ClientHeight(), tree.GetDisplayRect(row, NoColumn, false).top());
    c.act(tree, row);
    const QRect shown = tree.GetDisplayRect(row, NoColumn, false);
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), tree.ClientHeight());
  }
}

TEST(Scrolling, ColumnsIntoViewAndFixedColumns) {
  ProgramTree tree(ProgramLayout::FolderTree);
  tree.AddRows(3);
  ShowAt(tree, 400, 150);
  TGridTreeColumns& columns = tree.Header().Columns();
  EXPECT_TRUE(tree.ScrollIntoView(5, false));  // Attributes, the last position
  EXPECT_EQ(columns[5].Left() + columns[5].Width(), tree.ClientWidth());
  columns[0].SetOptions(columns[0].Options() | coFixed);
  EXPECT_FALSE(tree.ScrollIntoView(0, false)) << "a fixed column never scrolls";
  EXPECT_TRUE(tree.ScrollIntoView(1, false));
  EXPECT_EQ(columns[1].Left(), columns[0].Width()) << "just right of the fixed area";
}

// A page of the horizontal bar is the width the fixed columns leave, in either direction.
TEST(Scrolling, AHorizontalPageIsTheWidthBesideTheFixedColumns) {
  ProgramTree tree(ProgramLayout::FolderTree);
  tree.AddRows(3);
  ShowAt(tree, 250, 150);
  TGridTreeColumns& columns = tree.Header().Columns();
  columns[0].SetWidth(100);
  for (int fixed : {0, 1}) {
    SCOPED_TRACE(fixed);
    columns[0].SetOptions(fixed ? columns[0].Options() | coFixed : columns[0].Options() & ~coFixed);
    const int page = tree.ClientWidth() - columns.GetVisibleFixedWidth();
    ASSERT_GT(static_cast<int>(tree.RangeX()), tree.ClientWidth() + 2 * page) << "room for a page either way";
    tree.SetOffsetX(0);
    tree.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    tree.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(tree.EffectiveOffsetX(), 2 * page);
    tree.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(tree.EffectiveOffsetX(), page);
  }
}

TEST(Scrolling, WindowStyleFollowsTheScrollBarAndRepaintOptions) {
  TestTree tree;
  tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toFullRepaintOnResize);
  tree.AddRows(nullptr, 50);
  ShowAt(tree, 200, 100);
  EXPECT_EQ(tree.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_EQ(tree.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_FALSE(tree.viewport()->testAttribute(Qt::WA_StaticContents)) << "the whole client area repaints";
  tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() & ~toFullRepaintOnResize);
  EXPECT_TRUE(tree.viewport()->testAttribute(Qt::WA_StaticContents));
  tree.SetOffsetY(-100);
  tree.ScrollBarOptions().SetScrollBars(ssNone);
  EXPECT_EQ(tree.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(tree.OffsetY(), -100) << "offsets stay in range without bars";
}

}  // namespace
}  // namespace veltrum::grid::testing
