// 100,000 random operations (add, insert, delete, move, hide, filter, expand, sort,
// update batches) on a tree and on a plain reference model side by side: the
// structure checker must pass after every operation, and the tree must match the
// model.
#include "TreeFixture.h"
#include "treegrid/GridTreeError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace veltrum::grid {
namespace {

struct Model {
  struct Node {
    int parent = -1;  // -1: top level
    std::vector<int> children;
    bool alive = false, visible = true, filtered = false, expanded = false;
    int key = 0;
  };
  std::vector<Node> nodes;
  std::vector<int> top;

  std::vector<int>& ChildrenOf(int id) { return id < 0 ? top : nodes[id].children; }
  void Detach(int id) {
    auto& list = ChildrenOf(nodes[id].parent);
    list.erase(std::find(list.begin(), list.end(), id));
    if (nodes[id].parent >= 0 && list.empty()) nodes[nodes[id].parent].expanded = false;
  }
  bool InSubtree(int id, int top_) const {
    for (int run = id; run >= 0; run = nodes[run].parent)
      if (run == top_) return true;
    return false;
  }
  // Marks the subtree dead and lists its ids.
  void Kill(int id, std::vector<int>& killed) {
    nodes[id].alive = false;
    killed.push_back(id);
    for (int c : nodes[id].children) Kill(c, killed);  // small model: recursion is fine
    nodes[id].children.clear();
  }
  void SortChildren(int id, bool descending) {
    auto& list = ChildrenOf(id);
    std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
      return descending ? nodes[a].key > nodes[b].key : nodes[a].key < nodes[b].key;
    });
  }
};

class RandomOperations : public ::testing::Test {
 protected:
  RandomOperations() {
    tree.SetNodeDataSize(sizeof(int));
    tree.TreeOptions().SetAutoOptions(0);
    tree.TreeOptions().SetSelectionOptions(toMultiSelect);
    tree.OnCompareNodes = [this](TBaseGridTree*, PGridNode a, PGridNode b, TColumnIndex, int& result) {
      result = model.nodes[Id(a)].key - model.nodes[Id(b)].key;
    };
  }
  int Id(PGridNode n) { return *tree.GetNodeData<int>(n); }
  PGridNode Add(PGridNode node, TGTNodeAttachMode mode) {
    PGridNode n = tree.InsertNode(node, mode);
    *tree.GetNodeData<int>(n) = static_cast<int>(model.nodes.size());
    handles.push_back(n);
    return n;
  }
  void Compare() {
    // Walk both pre-order and compare links and flags.
    std::vector<std::pair<int, int>> expected;  // (id, parent)
    std::vector<int> stack(model.top.rbegin(), model.top.rend());
    while (!stack.empty()) {
      int id = stack.back();
      stack.pop_back();
      expected.push_back({id, model.nodes[id].parent});
      auto& c = model.nodes[id].children;
      stack.insert(stack.end(), c.rbegin(), c.rend());
    }
    std::size_t i = 0;
    for (PGridNode n = tree.GetFirstNoInit(); n; n = tree.GetNextNoInit(n), ++i) {
      ASSERT_LT(i, expected.size());
      int id = Id(n);
      ASSERT_EQ(id, expected[i].first);
      int parent = n->Parent == tree.RootNode() ? -1 : Id(n->Parent);
      ASSERT_EQ(parent, expected[i].second);
      const auto& m = model.nodes[id];
      ASSERT_EQ(n->Has(vsVisible), m.visible);
      ASSERT_EQ(n->Has(vsFiltered), m.filtered);
      ASSERT_EQ(n->Has(vsExpanded), m.expanded) << "node " << id;
    }
    ASSERT_EQ(i, expected.size());
  }

  TGridDrawTree tree;
  Model model;
  std::vector<PGridNode> handles;  // by id; only alive ones are used
};

TEST_F(RandomOperations, HundredThousandOperationsKeepTheInvariants) {
  std::mt19937 random(12345);
  // The live ids, with each id's place in the list for O(1) removal.
  std::vector<int> alive, place;
  auto pick = [&]() { return alive[random() % alive.size()]; };
  auto born = [&](int id) {
    place.resize(id + 1);
    place[id] = static_cast<int>(alive.size());
    alive.push_back(id);
  };
  auto died = [&](int id) {
    int last = alive.back();
    alive[place[id]] = last;
    place[last] = place[id];
    alive.pop_back();
  };
  int batchLeft = 0;
  for (int step = 0; step < 100000; ++step) {
    if (batchLeft == 0 && tree.UpdateCount() > 0) tree.EndUpdate();
    if (batchLeft > 0) --batchLeft;
    unsigned op = random() % 110;
    if (alive.size() > 150 && op < 30) op = 30;  // keep the tree small: delete instead
    if (alive.empty() && op >= 20) op = 0;
    if (op < 20) {  // add a child
      int parent = alive.empty() || random() % 5 == 0 ? -1 : pick();
      Add(parent < 0 ? nullptr : handles[parent], amAddChildLast);
      Model::Node node;
      node.alive = true;
      node.parent = parent;
      node.key = static_cast<int>(random() % 20);
      model.nodes.push_back(node);
      model.ChildrenOf(parent).push_back(static_cast<int>(model.nodes.size() - 1));
      born(static_cast<int>(model.nodes.size() - 1));
    } else if (op < 30) {  // insert before or after
      int dest = pick();
      bool before = random() % 2;
      Add(handles[dest], before ? amInsertBefore : amInsertAfter);
      Model::Node node;
      node.alive = true;
      node.parent = model.nodes[dest].parent;
      node.key = static_cast<int>(random() % 20);
      model.nodes.push_back(node);
      auto& list = model.ChildrenOf(node.parent);
      auto at = std::find(list.begin(), list.end(), dest);
      list.insert(before ? at : at + 1, static_cast<int>(model.nodes.size() - 1));
      born(static_cast<int>(model.nodes.size() - 1));
    } else if (op < 42) {  // delete a subtree
      int id = pick();
      tree.DeleteNode(handles[id]);
      model.Detach(id);
      std::vector<int> killed;
      model.Kill(id, killed);
      for (int k : killed) died(k);
    } else if (op < 54) {  // move
      int source = pick();
      int target = random() % 6 == 0 ? -1 : pick();
      TGTNodeAttachMode mode = static_cast<TGTNodeAttachMode>(1 + random() % 4);
      if (target >= 0 && target != source && model.InSubtree(target, source)) {
        EXPECT_THROW(tree.MoveTo(handles[source], handles[target], mode, false), EGridTreeError);
      } else if (target != source) {
        tree.MoveTo(handles[source], target < 0 ? nullptr : handles[target], mode, false);
        if (target < 0) mode = amAddChildFirst;
        model.Detach(source);
        int parent;
        if (mode == amAddChildFirst || mode == amAddChildLast) {
          parent = target;
          auto& list = model.ChildrenOf(parent);
          list.insert(mode == amAddChildFirst ? list.begin() : list.end(), source);
        } else {
          parent = model.nodes[target].parent;
          auto& list = model.ChildrenOf(parent);
          auto at = std::find(list.begin(), list.end(), target);
          list.insert(mode == amInsertBefore ? at : at + 1, source);
        }
        model.nodes[source].parent = parent;
      }
    } else if (op < 64) {  // hide or show
      int id = pick();
      model.nodes[id].visible = !model.nodes[id].visible;
      tree.SetVisible(handles[id], model.nodes[id].visible);
    } else if (op < 74) {  // filter or unfilter
      int id = pick();
      model.nodes[id].filtered = !model.nodes[id].filtered;
      tree.SetFiltered(handles[id], model.nodes[id].filtered);
    } else if (op < 90) {  // expand or collapse
      int id = pick();
      tree.ToggleNode(handles[id]);
      if (!model.nodes[id].children.empty()) model.nodes[id].expanded = !model.nodes[id].expanded;
    } else if (op < 95) {  // sort one node or the tree
      bool descending = random() % 2;
      TSortDirection direction = descending ? sdDescending : sdAscending;
      if (random() % 4 == 0) {
        tree.SortTree(0, direction);
        model.SortChildren(-1, descending);
        for (int id : alive) model.SortChildren(id, descending);
      } else {
        int id = random() % 3 == 0 ? -1 : pick();
        tree.Sort(id < 0 ? nullptr : handles[id], 0, direction);
        model.SortChildren(id, descending);
      }
    } else if (op < 97) {  // show or hide filtered rows
      auto& o = tree.TreeOptions();
      o.SetPaintOptions(o.PaintOptions() ^ toShowFilteredNodes);
    } else if (op < 107) {  // change the selection
      PGridNode a = handles[pick()];
      PGridNode b = handles[pick()];
      switch (random() % 7) {
        case 0: tree.SetSelected(a, !tree.Selected(a)); break;
        case 1: tree.SelectNodes(a, b, random() % 2); break;
        case 2: tree.ToggleSelection(a, b); break;
        case 3: tree.InvertSelection(random() % 2); break;
        case 4: tree.ClearSelection(); break;
        case 5: tree.UnselectNodes(a, b); break;
        default: tree.SelectAll(random() % 2); break;
      }
    } else if (batchLeft == 0) {  // open an update batch for the next few operations
      tree.BeginUpdate();
      batchLeft = 1 + static_cast<int>(random() % 20);
    }
    std::string fault = tree.CheckInvariants();
    ASSERT_EQ(fault, "") << "after step " << step << " (operation " << op << ")";
    if (step % 50 == 0) {
      Compare();
      if (HasFatalFailure()) FAIL() << "step " << step;
    }
  }
  while (tree.UpdateCount() > 0) tree.EndUpdate();
  ASSERT_EQ(tree.CheckInvariants(), "");
  Compare();
  std::uint32_t count = 0;
  for (PGridNode n = tree.GetFirstNoInit(); n; n = tree.GetNextNoInit(n)) ++count;
  EXPECT_EQ(count, alive.size());
}

}  // namespace
}  // namespace veltrum::grid
