// The selection store: batches, constraints, focus and the click rules.
#include "../model/TreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace veltrum::grid {
namespace {

using testing::NamedTree;
using testing::UnsortedDrawTree;

class Selection : public ::testing::Test {
 protected:
  Selection() : names(tree) {
    names.Build("A(A1,A2(A21),A3),B,C(C1)");
    auto& o = tree.TreeOptions();
    o.SetSelectionOptions(toMultiSelect | toFullRowSelect);
    tree.OnAddToSelection = [this](TBaseGridTree*, PGridNode n) { added.push_back(n); };
    tree.OnChange = [this](TBaseGridTree*, PGridNode n) { changes.push_back(n); };
  }
  std::string SelectedNames() {
    std::string out;
    for (PGridNode n = tree.GetFirstSelected(); n; n = tree.GetNextSelected(n))
      out += (out.empty() ? "" : ",") + names.Name(n);
    return out;
  }
  void ExpectArrayMatchesStates() {
    ASSERT_EQ(tree.CheckInvariants(), "");
    auto array = tree.SelectionArray();
    EXPECT_TRUE(std::is_sorted(array.begin(), array.end(), [](PGridNode a, PGridNode b) {
      return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    }));
  }
  UnsortedDrawTree tree;
  NamedTree names;
  std::vector<PGridNode> added;
  std::vector<PGridNode> changes;
};

TEST_F(Selection, ListAddsOnlyNewEnabledNodesInAddressOrder) {
  tree.SetSelected(names["B"], true);
  tree.SetDisabled(names["C"], true);
  added.clear();
  TNodeArray items{names["C1"], names["B"], names["C"], names["A"], names["A1"], names["A"]};
  EXPECT_TRUE(tree.AddToSelection(items, static_cast<int>(items.size())));
  ASSERT_EQ(added.size(), 3u);  // C1, A, A1: B was selected, C disabled, A listed twice
  EXPECT_TRUE(std::is_sorted(added.begin(), added.end(), [](PGridNode a, PGridNode b) {
    return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
  }));
  EXPECT_EQ(tree.SelectedCount(), 4u);
  ExpectArrayMatchesStates();
}

TEST_F(Selection, FirstNodeFocusesAndChangesAtOnceDespiteDelay) {
  tree.SetChangeDelay(100);
  std::vector<std::string> events;
  tree.OnFocusChanging = [&](TBaseGridTree*, PGridNode, PGridNode n, TColumnIndex, TColumnIndex, bool&) {
    events.push_back("changing " + names.Name(n));
  };
  tree.OnFocusChanged = [&](TBaseGridTree*, PGridNode n, TColumnIndex) { events.push_back("changed " + names.Name(n)); };
  tree.AddToSelection(names["A2"], true);
  EXPECT_EQ(events, (std::vector<std::string>{"changing A2", "changed A2"}));
  EXPECT_EQ(tree.FocusedNode(), names["A2"]);
  EXPECT_EQ(changes, (std::vector<PGridNode>{names["A2"]}));
}

TEST_F(Selection, SingleSelectKeepsOnlyTheNewNodeFocused) {
  tree.TreeOptions().SetSelectionOptions(toFullRowSelect);
  tree.SetSelected(names["A"], true);
  tree.SetSelected(names["B"], true);
  EXPECT_EQ(SelectedNames(), "B");
  EXPECT_EQ(tree.FocusedNode(), names["B"]);
  ExpectArrayMatchesStates();
}

TEST_F(Selection, RangesTogglesAndInversion) {
  tree.SelectNodes(names["A2"], names["B"], false);
  EXPECT_EQ(SelectedNames(), "A2,A21,A3,B");
  tree.SelectNodes(names["C"], names["A1"], true);  // backwards, added
  EXPECT_EQ(SelectedNames(), "A1,A2,A21,A3,B,C");
  tree.UnselectNodes(names["A21"], names["B"]);
  EXPECT_EQ(SelectedNames(), "A1,A2,C");
  ExpectArrayMatchesStates();
  tree.SelectAll(false);
  changes.clear();
  tree.InvertSelection(false);
  EXPECT_EQ(tree.SelectedCount(), 0u);
  EXPECT_EQ(tree.NextNodeToSelect(), nullptr);
  EXPECT_EQ(changes, (std::vector<PGridNode>{nullptr}));
  ExpectArrayMatchesStates();
}

TEST_F(Selection, ToggleRangeAroundTheAnchor) {
  tree.SetSelected(names["A2"], true);  // anchor A2
  tree.ToggleSelection(names["A2"], names["A3"]);
  EXPECT_EQ(SelectedNames(), "A2,A21,A3");
  tree.ToggleSelection(names["A2"], names["A21"]);  // A21 toggles off again
  EXPECT_EQ(SelectedNames(), "A2,A3");
  ExpectArrayMatchesStates();
}

TEST_F(Selection, LevelConstraintRefusesOtherLevels) {
  tree.TreeOptions().SetSelectionOptions(toMultiSelect | toLevelSelectConstraint);
  tree.SetSelected(names["A1"], true);
  tree.SetSelected(names["B"], true);  // level 0 is not level 1
  EXPECT_EQ(SelectedNames(), "A1");
  tree.ClearSelection();
  tree.SetSelected(names["B"], true);  // a fresh selection fixes the level anew
  tree.SetSelected(names["C"], true);
  EXPECT_EQ(SelectedNames(), "B,C");
}

TEST_F(Selection, SortedSelectionResolvesDescendants) {
  tree.SetSelected(names["A"], true);
  tree.SetSelected(names["A2"], true);
  tree.SetSelected(names["C1"], true);
  TNodeArray all = tree.GetSortedSelection(false);
  TNodeArray resolved = tree.GetSortedSelection(true);
  EXPECT_EQ(all, (TNodeArray{names["A"], names["A2"], names["C1"]}));
  EXPECT_EQ(resolved, (TNodeArray{names["A"], names["C1"]}));
}

TEST_F(Selection, AlwaysSelectNodeRefillsAnEmptySelection) {
  tree.TreeOptions().SetSelectionOptions(toMultiSelect | toAlwaysSelectNode);
  tree.SetSelected(names["A2"], true);
  tree.DeleteNode(names["A2"]);
  EXPECT_EQ(SelectedNames(), "A3");  // the next sibling of the deleted node
  EXPECT_EQ(tree.FocusedNode(), names["A3"]);
}

TEST_F(Selection, DeletingSelectedNodesKeepsTheArray) {
  tree.SelectAll(false);
  tree.DeleteNode(names["A"]);
  EXPECT_EQ(SelectedNames(), "B,C,C1");
  ExpectArrayMatchesStates();
  tree.Clear();
  EXPECT_EQ(tree.SelectionArray().size(), 0u);
}

}  // namespace
}  // namespace veltrum::grid
