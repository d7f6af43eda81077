// Node states and visibility: hiding, filtering, heights, expansion, full expand and
// collapse, and the operation bracket.
#include "TreeFixture.h"

#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace veltrum::grid {
namespace {

using testing::NamedTree;

class States : public ::testing::Test {
 protected:
  States() : t(tree) {
    tree.TreeOptions().SetAutoOptions(0);
    t.Build("P(A(A1,A2,A3),B),Q");
  }
  TGridDrawTree tree;
  NamedTree t;
};

TEST_F(States, HidingAnExpandedNodeWithThreeChildren) {
  std::uint32_t count = tree.VisibleCount();
  std::uint32_t height = tree.RootNode()->TotalHeight;
  std::uint32_t subtree = t["A"]->TotalHeight;
  tree.SetVisible(t["A"], false);
  EXPECT_EQ(tree.VisibleCount(), count - 4);
  EXPECT_EQ(tree.RootNode()->TotalHeight, height - subtree);
  tree.SetVisible(t["A"], true);
  EXPECT_EQ(tree.VisibleCount(), count);
  EXPECT_EQ(tree.RootNode()->TotalHeight, height);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST_F(States, HidingBelowACollapsedParentChangesNothingAbove) {
  tree.SetExpanded(t["A"], false);
  std::uint32_t count = tree.VisibleCount();
  std::uint32_t aHeight = t["A"]->TotalHeight;
  std::uint32_t height = tree.RootNode()->TotalHeight;
  tree.SetVisible(t["A2"], false);
  EXPECT_EQ(tree.VisibleCount(), count);
  EXPECT_EQ(t["A"]->TotalHeight, aHeight);
  EXPECT_EQ(tree.RootNode()->TotalHeight, height);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST_F(States, FilteringAnExpandedNode) {
  struct Case {
    bool showFiltered;
    std::uint32_t rowsLost;
    std::uint32_t heightLost;
  };
  for (Case c : {Case{false, 1, 18}, Case{true, 0, 0}}) {
    TGridDrawTree tree;
    NamedTree t(tree);
    if (c.showFiltered) tree.TreeOptions().SetPaintOptions(DefaultPaintOptions | toShowFilteredNodes);
    t.Build("P(A(A1,A2,A3),B),Q");
    std::uint32_t count = tree.VisibleCount();
    std::uint32_t height = tree.RootNode()->TotalHeight;
    tree.SetFiltered(t["A"], true);
    EXPECT_TRUE(t["A"]->Has(vsFiltered));
    EXPECT_EQ(tree.VisibleCount(), count - c.rowsLost);
    EXPECT_EQ(tree.RootNode()->TotalHeight, height - c.heightLost);
    EXPECT_EQ(tree.CheckInvariants(), "");
    tree.SetFiltered(t["A"], false);
    EXPECT_EQ(tree.VisibleCount(), count);
    EXPECT_EQ(tree.CheckInvariants(), "");
  }
}

TEST_F(States, FilteringTheFocusedNodeClearsTheFocus) {
  tree.SetFocusedNode(t["B"]);
  ASSERT_EQ(tree.FocusedNode(), t["B"]);
  tree.SetFiltered(t["B"], true);
  EXPECT_EQ(tree.FocusedNode(), nullptr);
}

TEST_F(States, FilteredLeafWithDeletedChildrenKeepsItsRowOutOfTheTotals) {
  PGridNode leaf = t["A1"];
  tree.AddChild(leaf);
  tree.SetExpanded(leaf, true);
  tree.SetFiltered(leaf, true);
  tree.DeleteChildren(leaf);
  EXPECT_EQ(leaf->TotalHeight, 0u);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST_F(States, NodeHeightAndAlignment) {
  std::uint32_t height = tree.RootNode()->TotalHeight;
  tree.SetNodeHeight(t["B"], 18);
  EXPECT_EQ(tree.RootNode()->TotalHeight, height);
  tree.SetNodeHeight(t["B"], 30);
  EXPECT_EQ(tree.RootNode()->TotalHeight, height + 12);
  tree.SetExpanded(t["A"], false);
  std::uint32_t aHeight = t["A"]->TotalHeight;
  height = tree.RootNode()->TotalHeight;
  tree.SetNodeHeight(t["A2"], 40);
  EXPECT_EQ(t["A2"]->TotalHeight, 40u);
  EXPECT_EQ(t["A"]->TotalHeight, aHeight);
  EXPECT_EQ(tree.RootNode()->TotalHeight, height);
  tree.SetVerticalAlignment(t["A"], 200);
  EXPECT_EQ(tree.VerticalAlignment(t["A"]), 100);
  EXPECT_EQ(tree.NodeHeight(tree.RootNode()), 0u);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST_F(States, VariableHeightsAreMeasuredOnce) {
  int measured = 0;
  tree.OnMeasureItem = [&](TBaseGridTree*, QPainter*, PGridNode, int& height) {
    ++measured;
    height = 25;
  };
  tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toVariableNodeHeight);
  EXPECT_EQ(tree.NodeHeight(t["Q"]), 25u);
  int before = measured;
  EXPECT_EQ(tree.NodeHeight(t["Q"]), 25u);
  EXPECT_EQ(measured, before);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

// An owner that measures its text gets the tree's canvas, in the tree's font, wherever
// a height is asked for: reading it, or expanding the node's parent.
TEST(MeasuredHeights, TheOwnerMeasuresOnTheTreesCanvas) {
  struct Case {
    const char* name;
    std::function<std::uint32_t(TGridDrawTree&, NamedTree&)> ask;  // answers A1's height
  };
  const Case cases[] = {
      {"reading the height", [](TGridDrawTree& tree, NamedTree& t) { return tree.NodeHeight(t["A1"]); }},
      {"expanding the parent",
       [](TGridDrawTree& tree, NamedTree& t) {
         tree.SetExpanded(t["A"], true);
         return static_cast<std::uint32_t>(t["A1"]->NodeHeight);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGridDrawTree tree;
    NamedTree t(tree);
    QFont font = tree.font();
    font.setPixelSize(31);
    tree.setFont(font);
    t.Build("A(A1,A2),B", false);
    int withoutCanvas = 0;
    QFont measuredIn;
    tree.OnMeasureItem = [&](TBaseGridTree*, QPainter* canvas, PGridNode, int& height) {
      if (!canvas) {
        ++withoutCanvas;
        return;
      }
      measuredIn = canvas->font();
      height = canvas->fontMetrics().height() + 2;
    };
    tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toVariableNodeHeight);
    EXPECT_EQ(c.ask(tree, t), static_cast<std::uint32_t>(QFontMetrics(font).height() + 2));
    EXPECT_EQ(withoutCanvas, 0);
    EXPECT_EQ(measuredIn.pixelSize(), 31);
    EXPECT_EQ(tree.CheckInvariants(), "");
  }
}

TEST_F(States, HasChildrenFalseDeletesChildren) {
  tree.SetHasChildren(t["A"], false);
  EXPECT_EQ(t["A"]->ChildCount, 0u);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST_F(States, ExpandedSetterOnRootAndLeaf) {
  tree.SetExpanded(tree.RootNode(), false);
  EXPECT_TRUE(tree.RootNode()->Has(vsExpanded));
  int asked = 0;
  tree.OnExpanding = [&](TBaseGridTree*, PGridNode, bool&) { ++asked; };
  tree.SetExpanded(t["Q"], true);  // a leaf: asked, but nothing to show
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(tree.Expanded(t["Q"]));
  tree.OnCollapsing = [](TBaseGridTree*, PGridNode, bool& allowed) { allowed = false; };
  tree.SetExpanded(t["A"], false);
  EXPECT_TRUE(tree.Expanded(t["A"]));
}

TEST_F(States, FullExpandThenFullCollapse) {
  tree.SetExpanded(t["A"], false);
  tree.SetExpanded(t["P"], false);
  std::uint32_t collapsedHeight = 18 + 2 * 18;
  EXPECT_EQ(tree.RootNode()->TotalHeight, collapsedHeight);
  tree.FullExpand();
  EXPECT_EQ(tree.VisibleCount(), 7u);
  tree.FullCollapse();
  EXPECT_EQ(tree.RootNode()->TotalHeight, collapsedHeight);
  EXPECT_EQ(tree.VisibleCount(), 2u);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(StatesFullCollapse, KeepsExpandedNodesAfterTheLastVisibleRow) {
  testing::UnsortedDrawTree tree;
  NamedTree t(tree);
  t.Build("Q(Q1),P(A(A1),B)");
  tree.SetExpanded(t["P"], false);  // A stays expanded below the last visible row P
  tree.FullCollapse();
  EXPECT_TRUE(tree.Expanded(t["A"]));
  EXPECT_FALSE(tree.Expanded(t["Q"]));
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST_F(States, CancelDuringFullExpandStopsAfterTheCurrentNode) {
  tree.SetExpanded(t["A"], false);
  tree.SetExpanded(t["P"], false);
  PGridNode q1 = tree.AddChild(t["Q"]);
  (void)q1;
  std::vector<TGTOperationKind> started;
  tree.OnStartOperation = [&](TBaseGridTree*, TGTOperationKind kind) { started.push_back(kind); };
  tree.OnExpanded = [&](TBaseGridTree* sender, PGridNode) { sender->CancelOperation(); };
  tree.FullExpand();
  EXPECT_TRUE(tree.Expanded(t["P"]));
  EXPECT_FALSE(tree.Expanded(t["A"]));
  EXPECT_FALSE(tree.Expanded(t["Q"]));
  EXPECT_EQ(started, std::vector<TGTOperationKind>{okExpand});
  EXPECT_FALSE(tree.OperationCanceled());  // only while the operation runs
}

TEST_F(States, VisiblePathAndFullyVisible) {
  tree.SetExpanded(t["A"], false);
  tree.SetExpanded(t["P"], false);
  EXPECT_FALSE(tree.VisiblePath(t["A2"]));
  tree.SetVisiblePath(t["A2"], true);
  EXPECT_TRUE(tree.FullyVisible(t["A2"]));
  tree.SetVisible(t["A"], false);
  EXPECT_FALSE(tree.FullyVisible(t["A2"]));
  tree.SetFullyVisible(t["A2"], true);
  EXPECT_TRUE(tree.FullyVisible(t["A2"]));
  EXPECT_EQ(tree.CheckInvariants(), "");
}

}  // namespace
}  // namespace veltrum::grid
