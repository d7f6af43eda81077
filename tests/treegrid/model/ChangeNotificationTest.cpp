// Change notification and update batching.
#include "TreeFixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <vector>

namespace veltrum::grid {
namespace {

struct Recorder {
  explicit Recorder(TBaseGridTree& tree) {
    tree.OnChange = [this](TBaseGridTree*, PGridNode node) { changes.push_back(node); };
    tree.OnStructureChange = [this](TBaseGridTree*, PGridNode node, TChangeReason reason) {
      structure.push_back({node, reason});
      events.push_back("structure");
    };
    tree.OnUpdating = [this](TBaseGridTree*, TGTUpdateState state) { updates.push_back(state); };
  }
  std::vector<PGridNode> changes;
  std::vector<std::pair<PGridNode, TChangeReason>> structure;
  std::vector<TGTUpdateState> updates;
  std::vector<std::string> events;
};

// Processes events until the condition holds or the deadline passes.
template <typename Condition>
bool WaitUntil(Condition condition, int milliseconds = 10000) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(20);
  }
  return true;
}

TEST(ChangeNotification, BurstWithChangeDelayGivesOneOnChange) {
  TGridDrawTree tree;
  tree.winId();  // the delay needs a window
  tree.SetChangeDelay(300);
  PGridNode nodes[3] = {tree.AddChild(nullptr), tree.AddChild(nullptr), tree.AddChild(nullptr)};
  Recorder r(tree);
  // Back to back, without running the event loop: a busy machine cannot stretch the
  // burst past the delay.
  for (PGridNode n : nodes) tree.Change(n);
  EXPECT_TRUE(r.changes.empty());
  EXPECT_TRUE(tree.TreeStates() & tsChangePending);
  // Wait for the delay to run out, within a generous deadline.
  ASSERT_TRUE(WaitUntil([&] { return !(tree.TreeStates() & tsChangePending); }));
  QTest::qWait(400);
  ASSERT_EQ(r.changes.size(), 1u);
  EXPECT_EQ(r.changes[0], nodes[2]);
}

TEST(ChangeNotification, StructureChangesAreDelayedToo) {
  TGridDrawTree tree;
  tree.TreeOptions().SetAutoOptions(0);
  tree.winId();
  tree.SetChangeDelay(300);
  Recorder r(tree);
  PGridNode a = tree.AddChild(nullptr);
  tree.AddChild(a);
  EXPECT_TRUE(r.structure.empty());
  ASSERT_TRUE(WaitUntil([&] { return !(tree.TreeStates() & tsStructureChangePending); }));
  ASSERT_EQ(r.structure.size(), 1u);
  EXPECT_EQ(r.structure[0].first, a);
  EXPECT_EQ(r.structure[0].second, crAccumulated);
}

TEST(ChangeNotification, WithoutDelayEveryChangeFires) {
  TGridDrawTree tree;
  tree.winId();
  PGridNode node = tree.AddChild(nullptr);
  Recorder r(tree);
  for (int i = 0; i < 3; ++i) tree.Change(node);
  EXPECT_EQ(r.changes.size(), 3u);
}

TEST(ChangeNotification, SynchModeFiresAtOnceDespiteTheDelay) {
  TGridDrawTree tree;
  tree.winId();
  tree.SetChangeDelay(100);
  PGridNode node = tree.AddChild(nullptr);
  Recorder r(tree);
  tree.BeginSynch();
  tree.Change(node);
  EXPECT_EQ(r.changes.size(), 1u);
  tree.EndSynch();
  EXPECT_EQ(r.updates, (std::vector<TGTUpdateState>{usBeginSynch, usEndSynch}));
}

TEST(ChangeNotification, BatchHoldsNotificationsUntilTheOutermostEndUpdate) {
  TGridDrawTree tree;
  tree.TreeOptions().SetAutoOptions(0);
  Recorder r(tree);
  tree.OnChange = [&](TBaseGridTree*, PGridNode node) {
    r.changes.push_back(node);
    r.events.push_back("change");
  };
  tree.BeginUpdate();
  tree.BeginUpdate();
  PGridNode a = tree.AddChild(nullptr);
  tree.StructureChanged(a, crChildAdded);
  tree.StructureChanged(a, crChildAdded);
  tree.Change(a);
  tree.EndUpdate();
  EXPECT_TRUE(r.events.empty());
  tree.EndUpdate();
  EXPECT_EQ(r.events, (std::vector<std::string>{"structure", "change"}));
  ASSERT_EQ(r.structure.size(), 1u);
  EXPECT_EQ(r.structure[0].second, crAccumulated);
  EXPECT_EQ(r.updates, (std::vector<TGTUpdateState>{usBegin, usUpdate, usUpdate, usEnd}));
}

// A descendant that takes nodes out of the selection inside a batch leaves them marked
// in the selection store; the outermost EndUpdate packs it.
TEST(ChangeNotification, EndUpdatePacksTheSelection) {
  struct Remover : TGridDrawTree {
    using TBaseGridTree::InternalRemoveFromSelection;
  } tree;
  tree.TreeOptions().SetSelectionOptions(tree.TreeOptions().SelectionOptions() | toMultiSelect);
  PGridNode a = tree.AddChild(nullptr);
  PGridNode b = tree.AddChild(nullptr);
  tree.SetSelected(a, true);
  tree.SetSelected(b, true);
  tree.BeginUpdate();
  tree.InternalRemoveFromSelection(a);
  tree.EndUpdate();
  EXPECT_EQ(tree.SelectedCount(), 1u);
  EXPECT_EQ(tree.GetSortedSelection(false), TNodeArray{b});
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(ChangeNotification, ReasonAccumulation) {
  struct Case {
    std::vector<TChangeReason> reasons;
    TChangeReason expected;
  };
  for (const Case& c : {Case{{crNodeAdded, crIgnore}, crNodeAdded}, Case{{crChildAdded, crChildAdded}, crAccumulated},
                        Case{{crIgnore, crChildDeleted}, crChildDeleted}, Case{{crNodeMoved}, crNodeMoved}}) {
    TGridDrawTree tree;
    Recorder r(tree);
    tree.BeginUpdate();
    for (TChangeReason reason : c.reasons) tree.StructureChanged(nullptr, reason);
    tree.EndUpdate();
    ASSERT_EQ(r.structure.size(), 1u);
    EXPECT_EQ(r.structure[0].second, c.expected);
  }
}

TEST(ChangeNotification, UnbalancedEndUpdateIsHarmless) {
  TGridDrawTree tree;
  Recorder r(tree);
  tree.EndUpdate();
  EXPECT_EQ(tree.UpdateCount(), 0u);
  EXPECT_EQ(r.updates, std::vector<TGTUpdateState>{usEnd});
}

TEST(ChangeNotification, StateChangeFiresOnlyForRealChanges) {
  int fired = 0;  // outlives the tree, whose destructor reports a last state change
  TGridDrawTree tree;
  tree.OnStateChange = [&](TBaseGridTree*, TGridTreeStates, TGridTreeStates) { ++fired; };
  tree.DoStateChange(tsHint);
  EXPECT_EQ(fired, 1);
  tree.DoStateChange(tsHint, tsCutPending);  // already set, not set: no change
  EXPECT_EQ(fired, 1);
  tree.DoStateChange(tsCutPending, tsCutPending);  // in both: ends cleared
  EXPECT_FALSE(tree.TreeStates() & tsCutPending);
}

TEST(ChangeNotification, HandlerExceptionStillFinishesEndUpdate) {
  TGridDrawTree tree;
  tree.TreeOptions().SetAutoOptions(toAutoSort);
  int sorts = 0;
  tree.OnStartOperation = [&](TBaseGridTree*, TGTOperationKind kind) { sorts += kind == okSortTree; };
  tree.OnChange = [](TBaseGridTree*, PGridNode) { throw std::runtime_error("handler"); };
  tree.BeginUpdate();
  tree.AddChild(nullptr);
  tree.AddChild(nullptr);
  tree.Change(nullptr);
  EXPECT_THROW(tree.EndUpdate(), std::runtime_error);
  EXPECT_EQ(sorts, 1);
  EXPECT_EQ(tree.UpdateCount(), 0u);
  tree.OnChange = nullptr;
}

}  // namespace
}  // namespace veltrum::grid
