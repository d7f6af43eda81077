// The iteration family: the small table cases, and every order against brute-force
// references on random trees.
#include "TreeFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace veltrum::grid {
namespace {

using testing::NamedTree;

class IterationTable : public ::testing::Test {
 protected:
  IterationTable() : t(tree) { t.Build("A(A1,A2),B"); }
  TGridDrawTree tree;
  NamedTree t;
};

TEST_F(IterationTable, PreOrderAndChildrenAbove) {
  EXPECT_EQ(t.Walk(tree.GetFirst(), [&](PGridNode n) { return tree.GetNext(n); }), "A,A1,A2,B");
  EXPECT_EQ(t.Walk(tree.GetPrevious(t["B"]), [&](PGridNode n) { return tree.GetPrevious(n); }), "A2,A1,A");
  tree.TreeOptions().SetPaintOptions(tree.TreeOptions().PaintOptions() | toChildrenAbove);
  EXPECT_EQ(t.Walk(tree.GetFirst(true), [&](PGridNode n) { return tree.GetNext(n, true); }), "A1,A2,A,B");
  EXPECT_EQ(t.Walk(tree.GetLast(nullptr, true), [&](PGridNode n) { return tree.GetPrevious(n, true); }),
            "B,A,A2,A1");
  // Without ConsiderChildrenAbove the option has no effect.
  EXPECT_EQ(t.Walk(tree.GetFirst(false), [&](PGridNode n) { return tree.GetNext(n, false); }), "A,A1,A2,B");
}

TEST_F(IterationTable, VisibleAgainstAll) {
  tree.SetExpanded(t["A"], false);
  EXPECT_EQ(t.Name(tree.GetNextVisible(t["A"])), "B");
  EXPECT_EQ(t.Name(tree.GetNext(t["A"])), "A1");
  EXPECT_EQ(t.Name(tree.GetFirstVisibleChild(t["A"])), "A1");
  EXPECT_EQ(tree.GetLastVisibleChild(t["A"]), nullptr);
  EXPECT_EQ(tree.GetVisibleParent(t["A"]), tree.RootNode());
}

TEST_F(IterationTable, HiddenAndFilteredNodes) {
  tree.SetVisible(t["A"], false);
  EXPECT_EQ(t.Walk(tree.GetFirstVisible(), [&](PGridNode n) { return tree.GetNextVisible(n); }), "B");
  tree.SetVisible(t["A"], true);
  tree.SetFiltered(t["A"], true);
  EXPECT_EQ(t.Walk(tree.GetFirstVisible(), [&](PGridNode n) { return tree.GetNextVisible(n); }), "A1,A2,B");
  EXPECT_EQ(t.Walk(tree.GetLastVisible(), [&](PGridNode n) { return tree.GetPreviousVisible(n); }), "B,A2,A1");
  std::string enumerated;
  for (PGridNode n : tree.VisibleNodes()) enumerated += t.Name(n);
  EXPECT_EQ(enumerated, "A1A2B");
}

TEST_F(IterationTable, EmptyTreeAndSelection) {
  TGridDrawTree empty;
  EXPECT_EQ(empty.GetFirst(), nullptr);
  EXPECT_EQ(empty.GetFirstNoInit(true), nullptr);
  EXPECT_EQ(empty.GetLast(), nullptr);
  EXPECT_EQ(empty.GetFirstVisible(), nullptr);
  EXPECT_EQ(empty.GetLastVisible(), nullptr);
  EXPECT_EQ(empty.GetFirstLeaf(), nullptr);
  EXPECT_EQ(empty.GetFirstLevel(0), nullptr);
  EXPECT_EQ(empty.GetFirstSelected(), nullptr);

  EXPECT_EQ(tree.GetNextSelected(nullptr), nullptr);
  tree.TreeOptions().SetSelectionOptions(toMultiSelect);
  PGridNode b1 = tree.AddChild(t["B"]);
  tree.SetSelected(t["A1"], true);
  tree.SetSelected(b1, true);
  EXPECT_EQ(tree.GetPreviousSelected(nullptr), b1);
  EXPECT_EQ(tree.GetFirstSelected(), t["A1"]);
}

// Nil or the root starts a walk over the selected or checked nodes at the beginning (at
// the end going back); the checked walk initialises the node it gives.
TEST(IterationStart, NilOrTheRootStartsTheSelectedAndCheckedWalks) {
  testing::UnsortedDrawTree tree;
  tree.TreeOptions().SetSelectionOptions(toMultiSelect);
  tree.SetRootNodeCount(3);
  const PGridNode first = tree.RootNode()->FirstChild;
  const PGridNode middle = first->NextSibling;
  const PGridNode last = tree.RootNode()->LastChild;
  tree.SetSelected(middle, true);
  const PGridNode root = tree.RootNode();
  struct Case {
    const char* name;
    std::function<PGridNode()> walk;
    PGridNode expected;
  };
  const Case cases[] = {
      {"next selected from the root", [&] { return tree.GetNextSelected(root); }, middle},
      {"previous selected from the root", [&] { return tree.GetPreviousSelected(root); }, middle},
      {"next checked from nil", [&] { return tree.GetNextChecked(nullptr, csUncheckedNormal); }, first},
      {"next checked from the root", [&] { return tree.GetNextChecked(root, csUncheckedNormal); }, first},
      {"previous checked from the root", [&] { return tree.GetPreviousChecked(root, csUncheckedNormal); }, last},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PGridNode found = c.walk();
    EXPECT_EQ(found, c.expected);
    if (found) {
      EXPECT_TRUE(found->Has(vsInitialized));
    }
  }
}

TEST_F(IterationTable, LevelsAndSubtreeWalk) {
  EXPECT_EQ(t.Name(tree.GetNextLevel(t["A"], 1)), "A1");
  EXPECT_EQ(tree.GetNextLevel(t["A2"], 1), nullptr);
  EXPECT_EQ(t.Name(tree.GetFirstLevel(1)), "A1");
  EXPECT_EQ(t.Name(tree.GetPreviousLevel(t["B"], 1)), "A2");

  std::string visited;
  auto collect = [&](TBaseGridTree*, PGridNode n, void*, bool&) { visited += t.Name(n); };
  EXPECT_EQ(tree.IterateSubtree(t["A"], collect, nullptr), nullptr);
  EXPECT_EQ(visited, "AA1A2");
  visited.clear();
  tree.IterateSubtree(t["A"], collect, nullptr, 0, false, true);
  EXPECT_EQ(visited, "A1A2");
  PGridNode stopped = tree.IterateSubtree(
      nullptr, [&](TBaseGridTree*, PGridNode n, void*, bool& abort) { abort = n == t["A2"]; }, nullptr);
  EXPECT_EQ(stopped, t["A2"]);
  EXPECT_FALSE(tree.TreeStates() & tsIterating);
}

// ---- Random trees against brute force ----------------------------------------------------------

struct Reference {
  std::vector<PGridNode> pre, post;
  std::vector<bool> displayedPre;
};

void Collect(const TBaseGridTree& tree, PGridNode node, bool shown, Reference& ref, std::vector<PGridNode>& order,
             bool post) {
  // Small test trees only: plain recursion is fine here.
  for (PGridNode c = node->FirstChild; c; c = c->NextSibling) {
    if (!post) order.push_back(c);
    Collect(tree, c, shown && c->Has(vsVisible) && c->Has(vsExpanded), ref, order, post);
    if (post) order.push_back(c);
  }
}

bool Displayed(const TBaseGridTree& tree, PGridNode n) { return tree.FullyVisible(n); }

void CheckRandomTree(unsigned seed) {
  std::mt19937 random(seed);
  TGridDrawTree tree;
  tree.TreeOptions().SetAutoOptions(0);
  tree.TreeOptions().SetSelectionOptions(toMultiSelect);
  std::vector<PGridNode> all;
  int count = 20 + static_cast<int>(random() % 200);
  for (int i = 0; i < count; ++i) {
    PGridNode parent = all.empty() || random() % 4 == 0 ? nullptr : all[random() % all.size()];
    all.push_back(tree.AddChild(parent));
  }
  for (PGridNode n : all) {
    if (random() % 2) tree.SetExpanded(n, true);
    if (random() % 8 == 0) tree.SetVisible(n, false);
    if (random() % 8 == 0) tree.SetFiltered(n, true);
    if (random() % 6 == 0) tree.SetSelected(n, true);
  }
  ASSERT_EQ(tree.CheckInvariants(), "");

  for (int mode = 0; mode < 4; ++mode) {
    bool above = mode & 1;
    TGTPaintOptions paint = DefaultPaintOptions | (above ? toChildrenAbove : 0) |
                            (mode & 2 ? toShowFilteredNodes : 0);
    tree.TreeOptions().SetPaintOptions(paint);
    ASSERT_EQ(tree.CheckInvariants(), "");
    Reference ref;
    Collect(tree, tree.RootNode(), true, ref, ref.pre, false);
    Collect(tree, tree.RootNode(), true, ref, ref.post, true);
    const auto& order = above ? ref.post : ref.pre;
    std::vector<PGridNode> rows;
    for (PGridNode n : order)
      if (Displayed(tree, n) && !tree.IsEffectivelyFiltered(n)) rows.push_back(n);
    auto position = [&](const std::vector<PGridNode>& list, PGridNode n) {
      return std::find(list.begin(), list.end(), n) - list.begin();
    };

    EXPECT_EQ(tree.GetFirstNoInit(true), order.front());
    EXPECT_EQ(tree.GetFirst(true), order.front());
    EXPECT_EQ(tree.GetLastNoInit(nullptr, true), above ? tree.RootNode()->LastChild : order.back());
    EXPECT_EQ(tree.GetFirstVisible(nullptr, true), rows.empty() ? nullptr : rows.front());
    EXPECT_EQ(tree.GetLastVisible(nullptr, true), rows.empty() ? nullptr : rows.back());
    std::vector<PGridNode> enumerated;
    for (PGridNode n : tree.VisibleNoInitNodes(nullptr, true)) enumerated.push_back(n);
    EXPECT_EQ(enumerated, rows);
    enumerated.clear();
    for (PGridNode n : tree.NoInitNodes(true)) enumerated.push_back(n);
    EXPECT_EQ(enumerated, order);
    EXPECT_EQ(tree.VisibleCount(), rows.size());

    for (std::size_t i = 0; i < order.size(); ++i) {
      PGridNode n = order[i];
      SCOPED_TRACE("mode " + std::to_string(mode) + " node " + std::to_string(i));
      EXPECT_EQ(tree.GetNextNoInit(n, true), i + 1 < order.size() ? order[i + 1] : nullptr);
      EXPECT_EQ(tree.GetPreviousNoInit(n, true), i > 0 ? order[i - 1] : nullptr);
      EXPECT_EQ(tree.GetNext(n, true), i + 1 < order.size() ? order[i + 1] : nullptr);
      EXPECT_EQ(tree.GetPrevious(n, true), i > 0 ? order[i - 1] : nullptr);
      // The next and previous rows in display order, also from hidden nodes.
      PGridNode nextRow = nullptr, previousRow = nullptr;
      for (std::size_t j = i + 1; j < order.size() && !nextRow; ++j)
        if (std::find(rows.begin(), rows.end(), order[j]) != rows.end()) nextRow = order[j];
      for (std::size_t j = i; j-- > 0 && !previousRow;)
        if (std::find(rows.begin(), rows.end(), order[j]) != rows.end()) previousRow = order[j];
      EXPECT_EQ(tree.GetNextVisibleNoInit(n, true), nextRow);
      EXPECT_EQ(tree.GetPreviousVisibleNoInit(n, true), previousRow);
      EXPECT_EQ(tree.GetNextVisible(n, true), nextRow);
      EXPECT_EQ(tree.GetPreviousVisible(n, true), previousRow);
      if (!above) {
        std::uint32_t level = tree.GetNodeLevel(n);
        for (std::uint32_t target = 0; target < 4; ++target) {
          PGridNode expectedNext = nullptr, expectedPrevious = nullptr;
          for (std::size_t j = i + 1; j < order.size() && !expectedNext; ++j)
            if (tree.GetNodeLevel(order[j]) == target) expectedNext = order[j];
          for (std::size_t j = i; j-- > 0 && !expectedPrevious;)
            if (tree.GetNodeLevel(order[j]) == target && !tree.HasAsParent(n, order[j])) expectedPrevious = order[j];
          EXPECT_EQ(tree.GetNextLevel(n, target), expectedNext) << "level " << level << " to " << target;
          EXPECT_EQ(tree.GetPreviousLevel(n, target), expectedPrevious) << "level " << level << " to " << target;
        }
        PGridNode nextSelected = nullptr, nextLeaf = nullptr;
        for (std::size_t j = i + 1; j < order.size(); ++j) {
          if (!nextSelected && order[j]->Has(vsSelected)) nextSelected = order[j];
          if (!nextLeaf && !order[j]->Has(vsHasChildren)) nextLeaf = order[j];
        }
        EXPECT_EQ(tree.GetNextSelected(n), nextSelected);
        EXPECT_EQ(tree.GetNextLeaf(n), nextLeaf);
        EXPECT_EQ(tree.AbsoluteIndex(n), static_cast<std::uint32_t>(position(order, n)));
      }
    }
  }
}

TEST(RandomIteration, EveryOrderMatchesBruteForce) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    CheckRandomTree(seed);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace veltrum::grid
