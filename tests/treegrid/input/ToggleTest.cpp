// Expanding and collapsing in a shown tree: events, freeing, sorting, auto-scroll and
// the animation.
#include "../view/ProgramTrees.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

using testing::ProgramLayout;
using testing::ShowAt;

class Toggle : public ::testing::Test {
 protected:
  Toggle() : tree(ProgramLayout::FolderTree) {}
  testing::ProgramTree tree;
};

TEST_F(Toggle, NoChildrenAfterInitLeavesTheNodeCollapsed) {
  tree.AddRows(3);
  PGridNode node = tree.GetFirst();
  tree.SetHasChildren(node, true);
  std::vector<std::string> events;
  tree.OnInitChildren = [](TBaseGridTree*, PGridNode, std::uint32_t& count) { count = 0; };
  tree.OnExpanding = [&](TBaseGridTree*, PGridNode, bool&) { events.push_back("expanding"); };
  tree.OnExpanded = [&](TBaseGridTree*, PGridNode) { events.push_back("expanded"); };
  ShowAt(tree, 400, 300);
  tree.ToggleNode(node);
  EXPECT_FALSE(tree.Expanded(node));
  EXPECT_EQ(events, (std::vector<std::string>{"expanding"}));
}

TEST_F(Toggle, AutoFreeOnCollapseKeepsTheButtonAndAsksAgain) {
  auto& o = tree.TreeOptions();
  o.SetAutoOptions(o.AutoOptions() | toAutoFreeOnCollapse);
  tree.AddRows(2);
  PGridNode node = tree.GetFirst();
  tree.SetHasChildren(node, true);
  int asked = 0;
  tree.OnInitChildren = [&](TBaseGridTree*, PGridNode, std::uint32_t& count) {
    ++asked;
    count = 4;
  };
  ShowAt(tree, 400, 300);
  tree.ToggleNode(node);
  EXPECT_EQ(tree.ChildCount(node), 4u);
  tree.ToggleNode(node);
  EXPECT_EQ(node->ChildCount, 0u);
  EXPECT_TRUE(tree.HasChildren(node));
  tree.ToggleNode(node);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST_F(Toggle, ReentrantToggleFromOnExpandedDoesNothing) {
  tree.AddRows(1, 3);
  PGridNode node = tree.GetFirst();
  tree.OnExpanded = [&](TBaseGridTree*, PGridNode n) { tree.ToggleNode(n); };
  ShowAt(tree, 400, 300);
  tree.ToggleNode(node);
  EXPECT_TRUE(tree.Expanded(node));
}

TEST_F(Toggle, AutoScrollShowsTheNewRowsOrPutsTheNodeOnTop) {
  tree.AddRows(40, 3);
  ShowAt(tree, 400, 300);
  const int rows = tree.viewport()->height() / static_cast<int>(tree.DefaultNodeHeight());
  // The last fully shown row: its three children fit, so the view scrolls just enough.
  PGridNode node = tree.GetFirst();
  for (int i = 1; i < rows; ++i) node = tree.GetNextVisible(node);
  tree.ToggleNode(node);
  const QRect lastChild = tree.GetDisplayRect(tree.GetLastChild(node), NoColumn, false);
  EXPECT_LE(lastChild.bottom(), tree.viewport()->height());
  EXPECT_GE(tree.GetDisplayRect(node, NoColumn, false).top(), 0);
  EXPECT_LT(tree.OffsetY(), 0);
  // A node whose children do not fit becomes the top row.
  PGridNode big = tree.GetNextVisible(tree.GetLastChild(node));
  for (int i = 0; i < rows + 5; ++i) tree.AddChild(big);
  tree.SetExpanded(big, false);
  tree.ToggleNode(big);
  EXPECT_EQ(tree.TopNode(), big);
}

// The scroll that shows an expanded node's new rows belongs to the toggle: it happens
// while the tree is toggling (so it moves no pixels the toggle's repaint redraws anyway).
TEST_F(Toggle, TheScrollAfterAnExpansionHappensWhileToggling) {
  tree.AddRows(40, 3);
  ShowAt(tree, 400, 300);
  const int rows = tree.viewport()->height() / static_cast<int>(tree.DefaultNodeHeight());
  PGridNode node = tree.GetFirst();
  for (int i = 1; i < rows; ++i) node = tree.GetNextVisible(node);
  std::vector<bool> toggling;
  tree.OnScroll = [&](TBaseGridTree*, int, int) { toggling.push_back(tree.TreeStates() & tsToggling); };
  tree.ToggleNode(node);
  ASSERT_FALSE(toggling.empty());
  EXPECT_EQ(toggling, std::vector<bool>(toggling.size(), true));
  EXPECT_FALSE(tree.TreeStates() & tsToggling);
}

TEST_F(Toggle, AutoSortSortsChildrenOnExpand) {
  auto& o = tree.TreeOptions();
  o.SetAutoOptions(o.AutoOptions() | toAutoSort);
  tree.AddRows(1);
  PGridNode parent = tree.GetFirst();
  std::vector<int> keys{3, 1, 2};
  tree.BeginUpdate();
  for (int k : keys) *tree.GetNodeData<int>(tree.AddChild(parent)) = k;
  tree.EndUpdate();
  tree.OnCompareNodes = [&](TBaseGridTree*, PGridNode a, PGridNode b, TColumnIndex, int& r) {
    r = *tree.GetNodeData<int>(a) - *tree.GetNodeData<int>(b);
  };
  tree.Texts.resize(std::max<std::size_t>(tree.Texts.size(), 4));
  tree.Header().SetSortColumn(0);
  tree.Header().SetSortDirection(sdAscending);
  ShowAt(tree, 400, 300);
  tree.SetExpanded(parent, false);
  tree.ToggleNode(parent);
  std::vector<int> order;
  for (PGridNode c = tree.GetFirstChild(parent); c; c = tree.GetNextSibling(c)) order.push_back(*tree.GetNodeData<int>(c));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(Toggle, AnimatedToggleEndsWithinItsDuration) {
  tree.AddRows(20, 5);
  ShowAt(tree, 400, 300);
  tree.SetAnimationDuration(60);
  QElapsedTimer timer;
  timer.start();
  PGridNode node = tree.GetNextVisible(tree.GetFirst());
  tree.ToggleNode(node);
  tree.ToggleNode(node);
  EXPECT_LT(timer.elapsed(), 2000);
  EXPECT_FALSE(tree.TreeStates() & tsInAnimation);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

}  // namespace
}  // namespace veltrum::grid
