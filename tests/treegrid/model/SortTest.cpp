// Sorting through OnCompareNodes: stability in both directions, consistent links,
// the invalid column, cancelling, and a comparer that throws; sorting by the keys of
// OnGetSortKey gives the same orders.
#include "TreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>
#include <set>
#include <stdexcept>
#include <string>

namespace veltrum::grid {
namespace {

// Each node's data: a sort key and its original position.
struct Item {
  int key;
  int order;
};

class Sorting : public ::testing::Test {
 protected:
  Sorting() {
    tree.SetNodeDataSize(sizeof(Item));
    tree.TreeOptions().SetAutoOptions(0);
    tree.OnCompareNodes = [this](TBaseGridTree*, PGridNode a, PGridNode b, TColumnIndex, int& result) {
      ++comparisons;
      result = Key(a) - Key(b);
    };
  }
  PGridNode Add(PGridNode parent, int key) {
    PGridNode n = tree.AddChild(parent);
    *tree.GetNodeData<Item>(n) = {key, added++};
    return n;
  }
  int Key(PGridNode n) { return tree.GetNodeData<Item>(n)->key; }
  std::string Orders(PGridNode parent) {
    std::string s;
    for (PGridNode c = parent->FirstChild; c; c = c->NextSibling)
      s += std::to_string(tree.GetNodeData<Item>(c)->order);
    return s;
  }
  TGridDrawTree tree;
  int comparisons = 0;
  int added = 0;
};

TEST_F(Sorting, StableInBothDirections) {
  // keys: 2 1 2 1 0  (orders 0..4)
  for (int key : {2, 1, 2, 1, 0}) Add(nullptr, key);
  tree.Sort(nullptr, 0, sdAscending);
  EXPECT_EQ(Orders(tree.RootNode()), "41302");
  tree.Sort(nullptr, 0, sdDescending);
  EXPECT_EQ(Orders(tree.RootNode()), "02134");  // equal keys keep their order
  EXPECT_EQ(tree.CheckInvariants(), "");
}

// Long lists are sorted as arrays and relinked: the order must still be that of a
// stable sort, with equal keys in their previous order, in both directions.
TEST_F(Sorting, LongListsMatchAStableSortInBothDirections) {
  for (int count : {63, 64, 65, 1000}) {
    tree.Clear();
    added = 0;
    std::mt19937 random(count);
    std::vector<Item> expected;
    for (int i = 0; i < count; ++i) {
      Add(nullptr, int(random() % 10));
      expected.push_back(*tree.GetNodeData<Item>(tree.RootNode()->LastChild));
    }
    for (TSortDirection direction : {sdAscending, sdDescending, sdAscending}) {
      tree.Sort(nullptr, 0, direction);
      std::stable_sort(expected.begin(), expected.end(), [&](const Item& a, const Item& b) {
        return direction == sdAscending ? a.key < b.key : a.key > b.key;
      });
      std::string want;
      for (const Item& item : expected) want += std::to_string(item.order);
      EXPECT_EQ(Orders(tree.RootNode()), want) << count << " nodes";
      EXPECT_EQ(tree.CheckInvariants(), "");
    }
  }
}

// Keys from OnGetSortKey must give exactly the order of the comparisons, equal keys
// included: kept in their order or put in order by the comparer's tie-break, with no
// comparison of nodes whose keys differ on long lists; and when one node has no key,
// the whole list goes back to the comparisons.
TEST_F(Sorting, KeysGiveTheOrderOfTheComparisons) {
  struct Case {
    int count;
    int keyless;    // the node without a key, or -1
    bool tieBreak;  // equal keys ordered by the comparer
  };
  // The orders after sorting up, down and up again, each followed by "|".
  auto sortedOrders = [&](const Case& c, bool keyed) {
    tree.Clear();
    added = 0;
    std::mt19937 random(c.count);
    for (int i = 0; i < c.count; ++i) Add(nullptr, int(random() % 10));
    tree.OnCompareNodes = [&, c](TBaseGridTree*, PGridNode a, PGridNode b, TColumnIndex, int& result) {
      result = Key(a) - Key(b);
      comparisons += result != 0;  // of nodes the keys alone put in order
      if (result == 0 && c.tieBreak)
        result = tree.GetNodeData<Item>(a)->order % 7 - tree.GetNodeData<Item>(b)->order % 7;
    };
    tree.OnGetSortKey = nullptr;
    if (keyed) {
      tree.OnGetSortKey = [&, c](TBaseGridTree*, PGridNode n, TColumnIndex, std::uint64_t& key, bool& result) {
        key = static_cast<std::uint64_t>(Key(n));
        result = tree.GetNodeData<Item>(n)->order != c.keyless;
      };
    }
    std::string orders;
    for (TSortDirection direction : {sdAscending, sdDescending, sdAscending}) {
      tree.Sort(nullptr, 0, direction);
      orders += Orders(tree.RootNode()) + "|";
      EXPECT_EQ(tree.CheckInvariants(), "");
    }
    return orders;
  };
  const Case cases[] = {{64, -1, false}, {1000, -1, false}, {1000, -1, true}, {1000, 500, false}, {63, -1, true}};
  for (const Case& c : cases) {
    const std::string byComparisons = sortedOrders(c, false);
    comparisons = 0;
    EXPECT_EQ(sortedOrders(c, true), byComparisons)
        << c.count << " nodes, keyless " << c.keyless << ", tie-break " << c.tieBreak;
    if (c.count >= 64 && c.keyless < 0) {
      EXPECT_EQ(comparisons, 0);
    }
  }
}

TEST_F(Sorting, ThrowingKeyHandlerLeavesTheListAsItWas) {
  for (int i = 0; i < 100; ++i) Add(nullptr, (i * 37) % 101);
  const std::string before = Orders(tree.RootNode());
  int calls = 0;
  tree.OnGetSortKey = [&](TBaseGridTree*, PGridNode n, TColumnIndex, std::uint64_t& key, bool& result) {
    if (++calls == 50) throw std::runtime_error("key");
    key = static_cast<std::uint64_t>(Key(n));
    result = true;
  };
  int started = 0, ended = 0;
  tree.OnStartOperation = [&](TBaseGridTree*, TGTOperationKind) { ++started; };
  tree.OnEndOperation = [&](TBaseGridTree*, TGTOperationKind) { ++ended; };
  EXPECT_THROW(tree.SortTree(0, sdAscending), std::runtime_error);
  EXPECT_EQ(started, ended);
  EXPECT_EQ(Orders(tree.RootNode()), before);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST_F(Sorting, SmallListsCompareNothing) {
  PGridNode a = Add(nullptr, 1);
  PGridNode b = Add(nullptr, 0);
  Add(b, 1);
  tree.Sort(a, 0, sdAscending);  // no vsHasChildren: untouched
  tree.Sort(b, 0, sdAscending);  // one child
  EXPECT_EQ(comparisons, 0);
}

TEST_F(Sorting, SortTreeSortsEveryLevelAndMinusTwoNothing) {
  std::mt19937 random(7);
  std::vector<PGridNode> nodes;
  for (int i = 0; i < 300; ++i) {
    PGridNode parent = nodes.empty() || random() % 3 == 0 ? nullptr : nodes[random() % nodes.size()];
    nodes.push_back(Add(parent, static_cast<int>(random() % 50)));
  }
  tree.SortTree(InvalidColumn, sdAscending);
  EXPECT_EQ(comparisons, 0);
  tree.SortTree(0, sdAscending);
  for (PGridNode n = tree.GetFirst(); n; n = tree.GetNext(n))
    if (n->NextSibling) {
      EXPECT_LE(Key(n), Key(n->NextSibling));
    }
  EXPECT_EQ(tree.CheckInvariants(), "");

  TGridDrawTree single;
  single.AddChild(nullptr);
  int operations = 0;
  single.OnStartOperation = [&](TBaseGridTree*, TGTOperationKind) { ++operations; };
  single.SortTree(0, sdAscending);
  EXPECT_EQ(operations, 0);
}

TEST_F(Sorting, AutoSortLeavesCollapsedChildrenAlone) {
  PGridNode folder = Add(nullptr, 0);
  Add(nullptr, -1);
  for (int key : {3, 2, 1}) Add(folder, key);
  tree.TreeOptions().SetAutoOptions(toAutoSort);
  tree.SortTree(0, sdAscending);
  EXPECT_EQ(Orders(folder), "234");
  EXPECT_EQ(Orders(tree.RootNode()), "10");
  tree.SetExpanded(folder, true);  // expanding sorts the children it shows
  EXPECT_EQ(Orders(folder), "432");
}

// Automatic sorting reads the header's sort column and direction: a batch sorts when it
// ends, and a node added alone takes its place at once. Only column 0 orders the nodes.
TEST_F(Sorting, AutoSortFollowsTheHeadersSortColumn) {
  tree.OnCompareNodes = [this](TBaseGridTree*, PGridNode a, PGridNode b, TColumnIndex column, int& result) {
    result = column == 0 ? Key(a) - Key(b) : 0;
  };
  tree.Header().Columns().Add();
  tree.TreeOptions().SetAutoOptions(toAutoSort);
  tree.Header().SetSortColumn(0);
  tree.Header().SetSortDirection(sdDescending);
  tree.BeginUpdate();
  for (int key : {2, 3, 1}) Add(nullptr, key);
  tree.EndUpdate();
  EXPECT_EQ(Orders(tree.RootNode()), "102");
  tree.Header().SetSortDirection(sdAscending);
  const PGridNode added = tree.AddChild(nullptr);  // key 0 while it is sorted in
  EXPECT_EQ(tree.RootNode()->FirstChild, added);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST_F(Sorting, ThrowingComparerLeavesEveryChildExactlyOnce) {
  for (int i = 0; i < 200; ++i) Add(nullptr, (i * 37) % 101);
  int calls = 0;
  tree.OnCompareNodes = [&](TBaseGridTree*, PGridNode a, PGridNode b, TColumnIndex, int& result) {
    if (++calls == 150) throw std::runtime_error("compare");
    result = Key(a) - Key(b);
  };
  int started = 0, ended = 0;
  tree.OnStartOperation = [&](TBaseGridTree*, TGTOperationKind) { ++started; };
  tree.OnEndOperation = [&](TBaseGridTree*, TGTOperationKind) { ++ended; };
  EXPECT_THROW(tree.SortTree(0, sdAscending), std::runtime_error);
  EXPECT_EQ(started, ended);
  EXPECT_EQ(tree.UpdateCount(), 0u);
  std::set<PGridNode> seen;
  for (PGridNode c = tree.RootNode()->FirstChild; c; c = c->NextSibling) EXPECT_TRUE(seen.insert(c).second);
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST_F(Sorting, CancelKeepsTheRemainingOrder) {
  for (int i = 0; i < 64; ++i) Add(nullptr, 64 - i);
  tree.OnCompareNodes = [&](TBaseGridTree* sender, PGridNode a, PGridNode b, TColumnIndex, int& result) {
    if (++comparisons == 10) sender->CancelOperation();
    result = Key(a) - Key(b);
  };
  tree.Sort(nullptr, 0, sdAscending);
  EXPECT_EQ(comparisons, 10);
  EXPECT_EQ(tree.RootNode()->ChildCount, 64u);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

}  // namespace
}  // namespace veltrum::grid
