// Node geometry and hit testing: display rectangles, the node at a height (checked
// against a plain walk over the rows), hit positions left to right and right to
// left, invalidation and TopNode.
#include "ProgramTrees.h"
#include "TestTree.h"

#include <gtest/gtest.h>

#include <random>

namespace veltrum::grid::testing {
namespace {

TEST(Geometry, ThirdRowAndHiddenRows) {
  TestTree tree;
  PGridNode first = tree.AddRows(nullptr, 5);
  PGridNode child = tree.AddRows(first, 2);
  ShowAt(tree, 200, 60);
  const QRect third = tree.GetDisplayRect(tree.Row(2), NoColumn, false);
  EXPECT_EQ(third.top(), 36 + tree.OffsetY());
  EXPECT_EQ(third.top() + third.height(), 54 + tree.OffsetY());
  EXPECT_EQ(third.left(), -tree.EffectiveOffsetX());
  EXPECT_EQ(tree.GetDisplayRect(child, NoColumn, false), QRect()) << "below a collapsed parent";
  tree.SetVisible(tree.Row(1), false);
  EXPECT_EQ(tree.GetDisplayRect(first->NextSibling, NoColumn, false), QRect());
  EXPECT_EQ(tree.GetNodeAt(0, -5), first) << "negative Y counts as 0";
  EXPECT_EQ(tree.GetNodeAt(0, 18 * 4 + 1), nullptr) << "below the last row";
}

// Tops by a plain walk over the visible rows, the reference for the height sums.
void ExpectPlacesMatchAWalk(TestTree& tree) {
  int top = 0;
  for (PGridNode node = tree.GetFirstVisibleNoInit(nullptr, true); node;
       node = tree.GetNextVisibleNoInit(node, true)) {
    const int height = tree.IsEffectivelyFiltered(node) ? 0 : node->NodeHeight;
    if (height > 0) {
      ASSERT_EQ(tree.AbsoluteTop(node), top);
      int nodeTop = -1;
      ASSERT_EQ(tree.GetNodeAt(0, top, false, nodeTop), node);
      ASSERT_EQ(tree.GetNodeAt(0, top + height - 1, false, nodeTop), node);
      ASSERT_EQ(nodeTop, top);
    }
    top += height;
  }
  int nodeTop = 0;
  EXPECT_EQ(tree.GetNodeAt(0, top, false, nodeTop), nullptr);
}

TEST(Geometry, HeightSumsAgreeWithAWalkOverRandomTrees) {
  for (bool childrenAbove : {false, true}) {
    TestTree tree;
    if (childrenAbove) tree.TreeOptions().SetPaintOptions(tree.TreeOptions().PaintOptions() | toChildrenAbove);
    std::mt19937 random(7);
    std::vector<PGridNode> nodes{nullptr};
    for (int i = 0; i < 600; ++i) {
      PGridNode parent = nodes[random() % nodes.size()];
      PGridNode node = tree.AddChild(parent);
      nodes.push_back(node);
      if (random() % 5 == 0) tree.SetNodeHeight(node, 10 + random() % 20);
    }
    for (PGridNode node : nodes) {
      if (!node) continue;
      if (random() % 3) tree.SetExpanded(node, true);
      if (random() % 17 == 0) tree.SetVisible(node, false);
      if (random() % 19 == 0) tree.SetFiltered(node, true);
    }
    SCOPED_TRACE(childrenAbove);
    ExpectPlacesMatchAWalk(tree);
  }
}

struct HitCase {
  int x;
  int row;
  THitPositions expected;
};

TEST(HitTest, ZonesLeftToRightAndRightToLeft) {
  TestTree tree;
  tree.TreeOptions().SetPaintOptions(toShowButtons | toShowRoot | toShowTreeLines);
  PGridNode parent = tree.AddRows(nullptr, 2);
  tree.AddRows(parent, 1);
  tree.SetExpanded(parent, true);
  ShowAt(tree, 300, 100);
  // Root level: Indent 18, button zone 6 .. 24 (check-box place 4+2+18 minus Indent),
  // toggle button from 24-2-4-9+1 = 10.
  const HitCase cases[] = {
      {5, 0, hiOnItem},
      {7, 0, hiOnItem | hiOnItemButton},
      {15, 0, hiOnItem | hiOnItemButton | hiOnItemButtonExact},
      {26, 0, hiOnItem | hiOnItemLabel},  // content width 8 from 24
      {60, 0, hiOnItem | hiOnItemRight},
      {30, 1, hiOnItem},                  // the child's indent: no children, no button zone
  };
  for (const HitCase& c : cases) {
    THitInfo info;
    tree.GetHitTestInfoAt(c.x, c.row * 18 + 5, true, info);
    EXPECT_EQ(info.HitPositions, c.expected) << "x " << c.x << " row " << c.row;
  }
  THitInfo left;
  tree.GetHitTestInfoAt(-1, 5, true, left);
  EXPECT_EQ(left.HitPositions, hiToLeft);
  EXPECT_EQ(left.HitNode, nullptr);

  tree.SetBiDiMode(bdRightToLeft);
  const int width = std::max(tree.ClientWidth(), static_cast<int>(tree.RangeX()));
  THitInfo button, label;
  tree.GetHitTestInfoAt(width - 8, 5, true, button);
  EXPECT_EQ(button.HitPositions, hiOnItem | hiOnItemButton);
  tree.GetHitTestInfoAt(width - 18 - 4 - 3, 5, true, label);
  EXPECT_TRUE(label.HitPositions & hiOnItemLabel);

  // Right to left the check box follows the margin: its whole width is its zone.
  tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toCheckSupport);
  tree.SetCheckType(parent, ctCheckBox);
  ASSERT_GT(tree.CheckImageWidth(parent), 6);
  THitInfo box;
  tree.GetHitTestInfoAt(width - 18 - 4 - tree.CheckImageWidth(parent) + 3, 5, true, box);
  EXPECT_EQ(box.HitPositions, hiOnItem | hiOnItemCheckbox);
}

TEST(HitTest, ReportModeColumnsAndTheProgramLayouts) {
  ProgramTree tree(ProgramLayout::FileTypes);
  tree.AddRows(3);
  ShowAt(tree, 600, 200);
  TGridTreeColumns& columns = tree.Header().Columns();
  THitInfo info;
  const int sizeLeft = columns[1].Left();
  tree.GetHitTestInfoAt(sizeLeft + 3, 18 + 4, true, info);
  EXPECT_EQ(info.HitColumn, 1);
  EXPECT_EQ(info.HitPositions, hiOnItem) << "report mode: nothing but the row";
  tree.GetHitTestInfoAt(columns.TotalWidth() + 5, 18 + 4, true, info);
  EXPECT_EQ(info.HitPositions, hiNowhere) << "right of the columns: no valid column";
}

TEST(Invalidation, InsideAnUpdateAndTopNode) {
  TestTree tree;
  PGridNode first = tree.AddRows(nullptr, 30);
  PGridNode inner = tree.AddRows(tree.Row(20), 2);
  ShowAt(tree, 200, 100);
  first->States |= vsHeightMeasured;
  tree.BeginUpdate();
  EXPECT_EQ(tree.InvalidateNode(first), QRect(-1, -1, 0, 0));
  EXPECT_FALSE(first->Has(vsHeightMeasured));
  tree.EndUpdate();
  EXPECT_EQ(tree.InvalidateNode(first).height(), 18);
  tree.SetTopNode(inner);
  EXPECT_TRUE(tree.Row(20)->Has(vsExpanded));
  EXPECT_EQ(tree.TopNode(), inner);
  EXPECT_EQ(tree.GetDisplayRect(inner, NoColumn, false).top(), 0);
}

TEST(Geometry, WidestContentTakesAMultilineNodesWidth) {
  ProgramTree tree(ProgramLayout::FileList);
  tree.AddRows(3);
  ShowAt(tree, 600, 200);
  tree.OnGetNodeWidth = [&tree](TBaseGridTree*, QPainter*, PGridNode node, TColumnIndex, int& width) {
    width = node == tree.GetFirst() ? 300 : 40;
  };
  EXPECT_EQ(tree.GetMaxColumnWidth(1), 4 + 2 + 300 + 1) << "margin, images margin, content, grid line";
  tree.SetMultiline(tree.GetLast(), true);
  EXPECT_EQ(tree.GetMaxColumnWidth(1), 40 + 1) << "a multiline row replaces the maximum";
}

TEST(Geometry, CellContentMarginComesFromTheMarginModeOfOnBeforeCellPaint) {
  TBaseGridTree base;
  base.SetNodeDataSize(4);
  TestTree draw;
  for (TBaseGridTree* tree : {&base, static_cast<TBaseGridTree*>(&draw)}) {
    tree->AddChild(nullptr);
    tree->OnBeforeCellPaint = [](TBaseGridTree*, QPainter&, PGridNode, TColumnIndex, TGTCellPaintMode mode,
                                 const QRect&, QRect& content) {
      if (mode == cpmGetContentMargin) content.adjust(3, 2, -4, -1);
    };
  }
  ShowAt(base, 200, 100);
  PGridNode node = base.GetFirst();
  EXPECT_EQ(base.DoGetCellContentMargin(node, NoColumn, ccmtAllSides, nullptr), QPoint(7, 3));
  EXPECT_EQ(base.DoGetCellContentMargin(node, NoColumn, ccmtTopLeftOnly, nullptr), QPoint(3, 2));
  EXPECT_EQ(base.DoGetCellContentMargin(node, NoColumn, ccmtBottomRightOnly, nullptr), QPoint(4, 1));
  EXPECT_EQ(draw.DoGetCellContentMargin(draw.GetFirst(), NoColumn, ccmtAllSides, nullptr), QPoint(0, 0))
      << "the draw tree asks only its own event";
}

}  // namespace
}  // namespace veltrum::grid::testing
