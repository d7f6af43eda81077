// Node record, tree structure, initialisation on first use, moving and order queries.
#include "TreeFixture.h"
#include "treegrid/GridTreeError.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace veltrum::grid {
namespace {

using testing::NamedTree;
using testing::UnsortedDrawTree;

TEST(TreeStructure, NewTreeIsEmpty) {
  TGridDrawTree tree;
  EXPECT_EQ(tree.TotalCount(), 0u);
  EXPECT_EQ(tree.RootNodeCount(), 0u);
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_EQ(tree.RootNode()->TotalHeight, 18u);
  EXPECT_EQ(tree.RangeY(), 0u);
  EXPECT_EQ(tree.NodeDataSize(), -1);
  EXPECT_EQ(tree.GetNodeData(nullptr), nullptr);
  EXPECT_EQ(tree.GetNodeData(tree.RootNode()), nullptr);
  EXPECT_EQ(TBaseGridTree::TreeOfNode(tree.RootNode()), &tree);
}

TEST(TreeStructure, ThreeTopLevelNodes) {
  TGridDrawTree tree;
  PGridNode nodes[3];
  for (auto& n : nodes) n = tree.AddChild(nullptr);
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(nodes[i]->Index, i);
  EXPECT_EQ(tree.RootNode()->TotalCount, 4u);
  EXPECT_EQ(tree.RootNode()->TotalHeight, 4u * 18);
  EXPECT_EQ(tree.VisibleCount(), 3u);
  EXPECT_EQ(tree.RangeY(), 3u * 18);
  // With NodeDataSize never set the first node got an 8-byte data area.
  EXPECT_EQ(tree.NodeDataSize(), 8);
  EXPECT_EQ(TBaseGridTree::TreeOfNode(nodes[2]), &tree);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(TreeStructure, OnGetNodeDataSizeDecidesAtTheFirstNode) {
  TGridDrawTree tree;
  tree.OnGetNodeDataSize = [](TBaseGridTree*, int& size) { size = 140; };
  tree.AddChild(nullptr);
  EXPECT_EQ(tree.NodeDataSize(), 140);
}

TEST(TreeStructure, DataAreaFollowsTheRecordAndIsZeroFilled) {
  TGridDrawTree tree;
  tree.SetNodeDataSize(37);
  PGridNode node = tree.AddChild(nullptr);
  EXPECT_FALSE(node->Has(vsOnFreeNodeCallRequired));
  auto* data = static_cast<std::byte*>(tree.GetNodeData(node));
  EXPECT_EQ(data, reinterpret_cast<std::byte*>(node) + 72);
  EXPECT_TRUE(node->Has(vsOnFreeNodeCallRequired));
  for (int i = 0; i < 37; ++i) EXPECT_EQ(data[i], std::byte{0});
  // A freed block handed out again is zero-filled too.
  std::memset(data, 0xAB, 37);
  tree.DeleteNode(node);
  PGridNode again = tree.AddChild(nullptr);
  auto* data2 = static_cast<std::byte*>(tree.GetNodeData(again));
  for (int i = 0; i < 37; ++i) EXPECT_EQ(data2[i], std::byte{0});
}

TEST(TreeStructure, UserDataNeedsRoomForAPointer) {
  TGridDrawTree tree;
  tree.SetNodeDataSize(4);
  int value = 7;
  PGridNode node = tree.AddChild(nullptr, &value);
  ASSERT_NE(node, nullptr);
  EXPECT_FALSE(tree.SetNodeData(node, &value));
  EXPECT_EQ(*tree.GetNodeData<int>(node), 0);

  TGridDrawTree wide;
  wide.SetNodeDataSize(16);
  PGridNode withData = wide.AddChild(nullptr, &value);
  void* stored;
  std::memcpy(&stored, wide.GetNodeData(withData), sizeof stored);
  EXPECT_EQ(stored, &value);
}

// An object shared with the tree: the node holds one reference from when it gets it
// until it is freed; a read-only tree takes none.
TEST(TreeStructure, SharedUserDataIsHeldUntilTheNodeGoes) {
  UnsortedDrawTree tree;
  auto object = std::make_shared<int>(7);
  const std::weak_ptr<int> watch = object;
  const PGridNode added = tree.AddChild(nullptr, object);
  const PGridNode set = tree.AddChild(nullptr);
  EXPECT_TRUE(tree.SetNodeData(set, object));
  for (PGridNode node : {added, set}) {
    EXPECT_EQ(*tree.GetNodeData<int*>(node), object.get());
    EXPECT_TRUE(node->Has(vsReleaseCallOnUserDataRequired | vsOnFreeNodeCallRequired));
  }
  object.reset();
  tree.DeleteNode(added);
  EXPECT_FALSE(watch.expired()) << "the other node still holds it";
  tree.Clear();
  EXPECT_TRUE(watch.expired());

  auto refused = std::make_shared<int>(8);
  tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toReadOnly);
  EXPECT_EQ(tree.AddChild(nullptr, refused), nullptr);
  EXPECT_EQ(refused.use_count(), 1);
}

// A root count set while the tree is being loaded is kept until loading ends and then
// made into nodes, also on a read-only tree; a data size set meanwhile is only stored.
TEST(TreeStructure, ARootCountSetWhileLoadingBecomesNodesWhenLoadingEnds) {
  UnsortedDrawTree tree;
  tree.BeginLoading();
  tree.SetRootNodeCount(4);
  tree.SetNodeDataSize(12);
  EXPECT_EQ(tree.RootNodeCount(), 4u);
  EXPECT_TRUE(tree.TreeStates() & tsNeedRootCountUpdate);
  EXPECT_EQ(tree.RootNode()->FirstChild, nullptr);
  tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toReadOnly);
  tree.EndLoading();
  EXPECT_FALSE(tree.TreeStates() & tsNeedRootCountUpdate);
  EXPECT_EQ(tree.TotalCount(), 4u);
  EXPECT_EQ(tree.NodeDataSize(), 12);
  EXPECT_TRUE(tree.TreeOptions().MiscOptions() & toReadOnly);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

// The node the selection falls back to is chosen again when it is freed with its parent's
// other children.
TEST(TreeStructure, AFreedNextNodeToSelectIsChosenAgain) {
  UnsortedDrawTree tree;
  NamedTree t(tree);
  t.Build("Z,P(C1,C2)");
  tree.TreeOptions().SetSelectionOptions(toAlwaysSelectNode);
  tree.SetSelected(t["C1"], true);
  ASSERT_EQ(tree.NextNodeToSelect(), t["C2"]);
  tree.DeleteChildren(t["P"]);
  EXPECT_EQ(tree.NextNodeToSelect(), t["P"]);
  tree.BeginUpdate();
  tree.EndUpdate();
  EXPECT_TRUE(tree.Selected(t["P"]));
}

TEST(TreeStructure, ChildBelowCollapsedNodeChangesCountsOnly) {
  TGridDrawTree tree;
  PGridNode a = tree.AddChild(nullptr);
  PGridNode a1 = tree.AddChild(a);
  std::uint32_t height = tree.RootNode()->TotalHeight;
  tree.AddChild(a1);
  EXPECT_EQ(a1->TotalCount, 2u);
  EXPECT_EQ(a->TotalCount, 3u);
  EXPECT_EQ(tree.RootNode()->TotalCount, 4u);
  EXPECT_EQ(tree.RootNode()->TotalHeight, height);
  EXPECT_EQ(tree.VisibleCount(), 1u);
  tree.SetExpanded(a, true);
  EXPECT_EQ(tree.RootNode()->TotalHeight, height + 18);
  EXPECT_EQ(tree.VisibleCount(), 2u);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(TreeStructure, InsertModesAndIndexes) {
  TGridDrawTree tree;
  NamedTree t(tree);
  t.Build("A,B");
  PGridNode first = tree.InsertNode(tree.RootNode(), amInsertBefore);
  EXPECT_EQ(tree.RootNode()->FirstChild, first);
  EXPECT_EQ(first->Index, 0u);
  EXPECT_EQ(t["A"]->Index, 1u);
  PGridNode after = tree.InsertNode(t["A"], amInsertAfter);
  EXPECT_EQ(after->Index, 2u);
  EXPECT_EQ(t["B"]->Index, 3u);
  PGridNode childFirst = tree.InsertNode(t["B"], amAddChildFirst);
  EXPECT_EQ(childFirst->Parent, t["B"]);
  EXPECT_EQ(tree.InsertNode(t["B"], amNoWhere), nullptr);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(TreeStructure, DeletingTheOnlyChildOfAnExpandedNode) {
  TGridDrawTree tree;
  NamedTree t(tree);
  t.Build("A(A1(X,Y)),B");
  PGridNode a = t["A"];
  ASSERT_TRUE(tree.Expanded(a));
  std::uint32_t visible = tree.VisibleCount();
  tree.DeleteNode(t["A1"]);
  EXPECT_FALSE(a->Has(vsHasChildren));
  EXPECT_FALSE(a->Has(vsExpanded));
  EXPECT_EQ(a->TotalHeight, 18u);
  EXPECT_EQ(a->TotalCount, 1u);
  EXPECT_EQ(tree.VisibleCount(), visible - 3);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(TreeStructure, ClearFreesChildrenFirstAndLastSiblingFirst) {
  TGridDrawTree tree;
  NamedTree t(tree);
  t.Build("A(A1,A2(X)),B");
  std::vector<std::string> freed;
  tree.OnFreeNode = [&](TBaseGridTree*, PGridNode n) { freed.push_back(t.Name(n)); };
  tree.SetFocusedNode(t["A2"]);
  tree.Clear();
  EXPECT_EQ(freed, (std::vector<std::string>{"B", "X", "A2", "A1", "A"}));
  EXPECT_EQ(tree.FocusedNode(), nullptr);
  EXPECT_EQ(tree.HotNode(), nullptr);
  EXPECT_EQ(tree.DropTargetNode(), nullptr);
  EXPECT_EQ(tree.OffsetX(), 0);
  EXPECT_EQ(tree.OffsetY(), 0);
  EXPECT_EQ(tree.TotalCount(), 0u);
  EXPECT_EQ(tree.VisibleCount(), 0u);
  EXPECT_EQ(tree.RootNode()->TotalHeight, 18u);
}

TEST(TreeStructure, OnFreeNodeOnlyForTouchedOrInitialisedNodes) {
  UnsortedDrawTree tree;
  PGridNode touched = tree.AddChild(nullptr);
  tree.GetNodeData(touched);
  tree.AddChild(nullptr);  // never touched, never initialised
  int calls = 0;
  tree.OnFreeNode = [&](TBaseGridTree*, PGridNode) { ++calls; };
  tree.Clear();
  EXPECT_EQ(calls, 1);
}

TEST(TreeStructure, SetChildCount) {
  UnsortedDrawTree tree;
  PGridNode node = tree.AddChild(nullptr);
  tree.AddChild(node);
  tree.AddChild(node);
  std::vector<TChangeReason> reasons;
  tree.OnStructureChange = [&](TBaseGridTree*, PGridNode, TChangeReason r) { reasons.push_back(r); };
  tree.SetChildCount(node, 5);
  ASSERT_EQ(node->ChildCount, 5u);
  std::uint32_t index = 0;
  for (PGridNode c = node->FirstChild; c; c = c->NextSibling) {
    EXPECT_EQ(c->Index, index++);
    if (c->Index >= 2) {
      EXPECT_FALSE(c->Has(vsInitialized));
    }
  }
  reasons.clear();
  tree.SetChildCount(node, 1);
  EXPECT_EQ(node->ChildCount, 1u);
  EXPECT_EQ(reasons.back(), crChildAdded);  // also when shrinking
  tree.SetChildCount(node, 0);
  EXPECT_EQ(node->ChildCount, 0u);
  EXPECT_TRUE(node->Has(vsHasChildren) == false || node->ChildCount == 0);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(TreeStructure, DeleteSelectedNodesRenumbersOncePerRun) {
  UnsortedDrawTree tree;
  NamedTree t(tree);
  t.Build("A(A1,A2,A3,A4),B(B1),C");
  tree.TreeOptions().SetSelectionOptions(toMultiSelect);
  for (const char* name : {"A2", "A3", "B", "B1"}) tree.SetSelected(t[name], true);
  std::vector<std::string> freed;
  tree.OnFreeNode = [&](TBaseGridTree*, PGridNode n) { freed.push_back(t.Name(n)); };
  tree.DeleteSelectedNodes();
  EXPECT_EQ(freed, (std::vector<std::string>{"B1", "B", "A3", "A2"}));
  EXPECT_EQ(tree.SelectedCount(), 0u);
  EXPECT_EQ(t.Walk(tree.GetFirst(), [&](PGridNode n) { return tree.GetNext(n); }), "A,A1,A4,C");
  EXPECT_EQ(t["A4"]->Index, 1u);
  EXPECT_EQ(t["C"]->Index, 1u);
  EXPECT_EQ(tree.CheckInvariants(), "");
  tree.DeleteNodes({});  // an empty list does nothing
  tree.OnFreeNode = nullptr;
}

TEST(TreeStructure, SetChildCountMeasuresVariableHeights) {
  UnsortedDrawTree tree;
  tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toVariableNodeHeight);
  std::vector<PGridNode> initialised;
  tree.OnInitNode = [&](TBaseGridTree* sender, PGridNode, PGridNode node, TGridNodeInitStates&) {
    initialised.push_back(node);
    EXPECT_EQ(sender->CheckInvariants(), "");  // handlers see a consistent tree
  };
  tree.OnMeasureItem = [](TBaseGridTree*, QPainter*, PGridNode, int& height) { height = 25; };
  tree.SetChildCount(nullptr, 3);
  EXPECT_EQ(initialised.size(), 3u);
  EXPECT_EQ(tree.RootNode()->TotalHeight, 18u + 3 * 25);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(TreeStructure, NewNodeDataSizeRecreatesTopLevelOnly) {
  TGridDrawTree tree;
  for (int i = 0; i < 10; ++i) tree.AddChild(tree.AddChild(nullptr));
  tree.SetNodeDataSize(140);
  EXPECT_EQ(tree.RootNodeCount(), 10u);
  EXPECT_EQ(tree.TotalCount(), 10u);
  EXPECT_EQ(tree.NodeDataSize(), 140);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(TreeStructure, LevelsParentsAndDefaultHeight) {
  TGridDrawTree tree;
  NamedTree t(tree);
  t.Build("A(A1(X))");
  EXPECT_EQ(tree.GetNodeLevel(t["A"]), 0u);
  EXPECT_EQ(tree.GetNodeLevel(t["X"]), 2u);
  EXPECT_EQ(tree.GetNodeLevel(nullptr), 0u);
  EXPECT_TRUE(tree.HasAsParent(t["X"], tree.RootNode()));
  EXPECT_TRUE(tree.HasAsParent(t["X"], t["A"]));
  EXPECT_FALSE(tree.HasAsParent(t["A"], t["A"]));
  EXPECT_EQ(tree.NodeParent(t["A"]), nullptr);
  EXPECT_EQ(tree.NodeParent(t["X"]), t["A1"]);
  tree.SetDefaultNodeHeight(0);
  EXPECT_EQ(tree.DefaultNodeHeight(), 18u);
  tree.SetDefaultNodeHeight(20);
  EXPECT_EQ(tree.AddChild(nullptr)->NodeHeight, 20);
  EXPECT_EQ(t["A"]->NodeHeight, 18);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(TreeStructure, ReadOnlyTreeRefusesStructuralChanges) {
  TGridDrawTree tree;
  PGridNode a = tree.AddChild(nullptr);
  tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toReadOnly);
  EXPECT_EQ(tree.AddChild(nullptr), nullptr);
  tree.DeleteNode(a);
  tree.Clear();
  tree.SetChildCount(nullptr, 5);
  EXPECT_EQ(tree.TotalCount(), 1u);
  // The data size cannot change under nodes that stay.
  tree.SetNodeDataSize(4096);
  EXPECT_EQ(tree.NodeDataSize(), 8);
  EXPECT_EQ(tree.RootNode()->FirstChild, a);
  int freed = 0;
  tree.OnFreeNode = [&](TBaseGridTree*, PGridNode) { ++freed; };
  tree.GetNodeData(a);
  // Destroying still clears a read-only tree.
  {
    TGridDrawTree doomed;
    doomed.OnFreeNode = [&](TBaseGridTree*, PGridNode) { ++freed; };
    doomed.GetNodeData(doomed.AddChild(nullptr));
    doomed.TreeOptions().SetMiscOptions(toReadOnly);
  }
  EXPECT_EQ(freed, 1);
  tree.OnFreeNode = nullptr;
}

TEST(TreeStructure, DeepChainsNeedNoRecursion) {
  TGridDrawTree tree;
  PGridNode run = nullptr;
  tree.BeginUpdate();
  // Every insertion walks the parent chain, so the chain is long rather than huge.
  for (int i = 0; i < 10000; ++i) run = tree.AddChild(run);
  tree.EndUpdate();
  tree.FullExpand();
  EXPECT_EQ(tree.VisibleCount(), 10000u);
  EXPECT_EQ(tree.GetNodeLevel(run), 9999u);
  EXPECT_EQ(tree.GetLastVisible(), run);
  EXPECT_EQ(tree.GetPreviousVisible(run)->NextSibling, nullptr);
  EXPECT_EQ(tree.GetNextLevel(tree.GetFirst(), 7500), tree.GetFirstLevel(7500));
  EXPECT_EQ(tree.GetNextLevel(run, 7500), nullptr);
  EXPECT_EQ(tree.GetPreviousLevel(run, 7500), nullptr);  // ancestors do not count
  EXPECT_EQ(tree.CheckInvariants(), "");
  tree.SortTree(NoColumn, sdAscending);
  tree.FullCollapse();
  EXPECT_EQ(tree.VisibleCount(), 1u);
  tree.Clear();
  EXPECT_EQ(tree.TotalCount(), 0u);
}

// ---- Initialisation on first use -------------------------------------------------------

TEST(NodeInitialisation, ChildrenOnDemand) {
  UnsortedDrawTree tree;
  PGridNode node = tree.AddChild(nullptr);
  tree.SetHasChildren(node, true);
  EXPECT_EQ(tree.GetFirstChild(node), nullptr);  // no handler: nothing asked
  EXPECT_TRUE(node->Has(vsHasChildren));
  EXPECT_FALSE(tree.ChildrenInitialized(node));

  std::uint32_t answer = 0;
  tree.OnInitChildren = [&](TBaseGridTree*, PGridNode, std::uint32_t& count) { count = answer; };
  tree.InitChildren(node);
  EXPECT_FALSE(node->Has(vsHasChildren));

  tree.SetHasChildren(node, true);
  answer = 3;
  PGridNode first = tree.GetFirstChild(node);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(node->ChildCount, 3u);
  EXPECT_TRUE(first->Has(vsInitialized));
  EXPECT_FALSE(first->NextSibling->Has(vsInitialized));
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(NodeInitialisation, InitialStatesFromTheHandler) {
  UnsortedDrawTree tree;
  PGridNode parent = tree.AddChild(nullptr);
  PGridNode other = tree.AddChild(nullptr);
  tree.OnInitChildren = [](TBaseGridTree*, PGridNode, std::uint32_t& count) { count = 1; };
  std::vector<TGridNodeInitStates> seen;
  tree.OnInitNode = [&](TBaseGridTree*, PGridNode, PGridNode node, TGridNodeInitStates& states) {
    seen.push_back(states);
    if (node == parent) states |= ivsHasChildren | ivsExpanded;
    if (node == other) states |= ivsFiltered;
  };
  std::uint32_t height = tree.RootNode()->TotalHeight;
  tree.GetFirst();  // initialises the parent: it asks for its child and expands
  EXPECT_TRUE(tree.Expanded(parent));
  EXPECT_EQ(tree.RootNode()->TotalHeight, height + 18);
  tree.ValidateNode(other, false);
  EXPECT_TRUE(other->Has(vsFiltered));
  EXPECT_EQ(tree.RootNode()->TotalHeight, height);  // +18 child, -18 filtered row
  tree.ReinitNode(other, false);
  EXPECT_EQ(tree.RootNode()->TotalHeight, height);  // not removed a second time
  EXPECT_EQ(seen.back() & ivsReInit, ivsReInit);
  EXPECT_EQ(tree.CheckInvariants(), "");

  PGridNode fresh = tree.AddChild(nullptr);
  tree.ReinitNode(fresh, false);
  EXPECT_FALSE(fresh->Has(vsInitialized));
}

TEST(NodeInitialisation, ExceptionInOnInitNodeLeavesNodeInitialised) {
  UnsortedDrawTree tree;
  PGridNode node = tree.AddChild(nullptr);
  int calls = 0;
  tree.OnInitNode = [&](TBaseGridTree*, PGridNode, PGridNode, TGridNodeInitStates&) {
    ++calls;
    throw std::runtime_error("init");
  };
  EXPECT_THROW(tree.GetFirst(), std::runtime_error);
  EXPECT_TRUE(node->Has(vsInitialized));
  EXPECT_FALSE(node->Has(vsInitializing));
  tree.GetFirst();
  EXPECT_EQ(calls, 1);
}

// What the initial states set off may raise too (expanding asks OnExpanding, an expanded
// node initialised again asks for its children): the node is not left initialising.
TEST(NodeInitialisation, ExceptionAfterOnInitNodeEndsTheInitialisingToo) {
  for (const bool firstTime : {true, false}) {
    SCOPED_TRACE(firstTime ? "expanding on the first access" : "children asked again");
    UnsortedDrawTree tree;
    PGridNode node = tree.AddChild(nullptr);
    if (!firstTime) {
      tree.AddChild(node);
      tree.SetExpanded(node, true);
    }
    tree.OnInitNode = [](TBaseGridTree*, PGridNode, PGridNode, TGridNodeInitStates& states) {
      if (!(states & ivsReInit)) states |= ivsExpanded | ivsHasChildren;
    };
    tree.OnExpanding = [](TBaseGridTree*, PGridNode, bool&) { throw std::runtime_error("expanding"); };
    tree.OnInitChildren = [](TBaseGridTree*, PGridNode, std::uint32_t&) { throw std::runtime_error("children"); };
    if (firstTime)
      EXPECT_THROW(tree.GetFirst(), std::runtime_error);
    else
      EXPECT_THROW(tree.ReinitNode(node, false), std::runtime_error);
    EXPECT_TRUE(node->Has(vsInitialized));
    EXPECT_FALSE(node->Has(vsInitializing));
  }
}

TEST(NodeInitialisation, TotalCountAsksForChildren) {
  TGridDrawTree tree;
  PGridNode node = tree.AddChild(nullptr);
  tree.SetHasChildren(node, true);
  tree.OnInitChildren = [](TBaseGridTree*, PGridNode, std::uint32_t& count) { count = 4; };
  EXPECT_EQ(tree.TotalCount(), 5u);
  tree.ResetNode(nullptr);
  EXPECT_EQ(tree.TotalCount(), 0u);
}

// ---- Moving and order ---------------------------------------------------------------------

TEST(MoveTo, FirstAmongSiblingsAndIntoOwnSubtree) {
  TGridDrawTree tree;
  NamedTree t(tree);
  t.Build("A(A1,A2,A3),B");
  tree.MoveTo(t["A3"], t["A"], amAddChildFirst, false);
  EXPECT_EQ(t.Walk(t["A"]->FirstChild, [](PGridNode n) { return n->NextSibling; }), "A3,A1,A2");
  EXPECT_EQ(t["A2"]->Index, 2u);
  EXPECT_EQ(tree.CheckInvariants(), "");

  std::vector<TChangeReason> reasons;
  tree.OnStructureChange = [&](TBaseGridTree*, PGridNode, TChangeReason r) { reasons.push_back(r); };
  try {
    tree.MoveTo(t["A"], t["A1"], amAddChildLast, false);
    FAIL() << "no error";
  } catch (const EGridTreeError& e) {
    EXPECT_EQ(e.HelpContext, 2001);
    EXPECT_STREQ(e.what(), "Target node cannot be a child node of the node to be moved.");
  }
  EXPECT_EQ(t["A1"]->ChildCount, 0u);
  EXPECT_EQ(tree.CheckInvariants(), "");

  tree.OnNodeMoving = [](TBaseGridTree*, PGridNode, PGridNode, bool& allowed) { allowed = false; };
  tree.MoveTo(t["B"], t["A"], amAddChildLast, false);
  EXPECT_EQ(t["B"]->Parent, tree.RootNode());
  ASSERT_FALSE(reasons.empty());
  EXPECT_EQ(reasons.back(), crNodeMoved);  // fires even when refused
}

TEST(MoveTo, ChildrenOnlyKeepTheirOrder) {
  struct Case {
    TGTNodeAttachMode mode;
    const char* expected;  // children of the root after moving A's children at B
  };
  for (const Case& c : {Case{amInsertAfter, "A,B,A1,A2,A3"}, Case{amInsertBefore, "A,A1,A2,A3,B"}}) {
    TGridDrawTree tree;
    NamedTree t(tree);
    t.Build("A(A1,A2,A3),B");
    tree.MoveTo(t["A"], t["B"], c.mode, true);
    EXPECT_EQ(t.Walk(tree.RootNode()->FirstChild, [](PGridNode n) { return n->NextSibling; }), c.expected);
    EXPECT_EQ(tree.CheckInvariants(), "");
  }
}

TEST(OrderQueries, AbsoluteIndexAndCompareNodeOrder) {
  TGridDrawTree tree;
  NamedTree t(tree);
  t.Build("A(A1(X),A2),B");
  std::uint32_t expected = 0;
  for (PGridNode n = tree.GetFirst(); n; n = tree.GetNext(n)) EXPECT_EQ(tree.AbsoluteIndex(n), expected++);
  EXPECT_LT(tree.CompareNodeOrder(t["A"], t["X"], false), 0);
  EXPECT_GT(tree.CompareNodeOrder(t["B"], t["X"], false), 0);
  EXPECT_LT(tree.CompareNodeOrder(t["X"], t["A2"], false), 0);
  EXPECT_EQ(tree.CompareNodeOrder(t["B"], t["B"], false), 0);
  tree.TreeOptions().SetPaintOptions(tree.TreeOptions().PaintOptions() | toChildrenAbove);
  EXPECT_GT(tree.CompareNodeOrder(t["A"], t["X"], true), 0);
  EXPECT_LT(tree.CompareNodeOrder(t["A"], t["X"], false), 0);
}

}  // namespace
}  // namespace veltrum::grid
