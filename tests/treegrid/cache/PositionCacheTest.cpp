// The position cache and its worker: when a tree gets a cache, that lookups agree with
// and without it on random trees, and that trees may go while their cache is built.
#include "treegrid/TreeGrid.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>

namespace veltrum::grid {
namespace {

class CacheTree : public TGridDrawTree {
 public:
  CacheTree() {
    TreeOptions().SetAutoOptions(TreeOptions().AutoOptions() & ~toAutoSort);
    resize(300, 400);
    show();
  }
  bool UsingCache() const { return (TreeStates() & tsUseCache) != 0; }
  bool WaitForCache() {
    return QTest::qWaitFor([this] { return UsingCache(); }, 20000);
  }
};

void AddFlat(TBaseGridTree& tree, int count) {
  tree.BeginUpdate();
  for (int i = 0; i < count; ++i) tree.AddChild(nullptr);
  tree.EndUpdate();
}

TEST(PositionCache, NeedsMoreThanTwoThousandVisibleNodes) {
  CacheTree small;
  AddFlat(small, 2000);
  QTest::qWait(50);
  EXPECT_FALSE(small.UsingCache());
  CacheTree large;
  AddFlat(large, 2001);
  ASSERT_TRUE(large.WaitForCache());
  ASSERT_EQ(large.PositionCache().size(), 2u);
  EXPECT_EQ(large.PositionCache()[0].Node, large.GetFirst());
  EXPECT_EQ(large.PositionCache()[0].AbsoluteTop, 0u);
  EXPECT_EQ(large.PositionCache()[1].Node, large.GetLast());
  EXPECT_EQ(large.PositionCache()[1].AbsoluteTop, 2000u * large.DefaultNodeHeight());
}

// With variable node heights a cache built brings the scroll bars up to date, on the UI
// thread; with fixed heights nothing the walk read can have moved them.
TEST(PositionCache, VariableHeightsUpdateTheScrollBarsOnceTheCacheIsBuilt) {
  class CountingTree : public CacheTree {
   public:
    void UpdateScrollBars(bool DoRepaint) override {
      if (DoRepaint) ++updates;
      CacheTree::UpdateScrollBars(DoRepaint);
    }
    int updates = 0;
  };
  for (bool variable : {true, false}) {
    SCOPED_TRACE(variable ? "variable heights" : "fixed heights");
    CountingTree tree;
    auto& options = tree.TreeOptions();
    options.SetMiscOptions(variable ? options.MiscOptions() | toVariableNodeHeight
                                    : options.MiscOptions() & ~toVariableNodeHeight);
    QCoreApplication::processEvents();
    tree.hide();  // no painting to initialise rows meanwhile
    AddFlat(tree, 2001);
    tree.updates = 0;
    if (variable) {
      // Rows measured while painting leave the cache stale, unused: the update comes all the same.
      EXPECT_TRUE(QTest::qWaitFor([&] { return tree.updates > 0; }, 20000));
    } else {
      ASSERT_TRUE(tree.WaitForCache());
      QCoreApplication::processEvents();
      EXPECT_EQ(tree.updates, 0);
    }
  }
}

// A failure while the worker builds a tree's cache is raised on the UI thread, where the
// application handles what its events raise; the tree goes on without the cache.
class FailingCacheTree : public CacheTree {
 public:
  bool BuildPositionCache(TCache&, std::uint32_t, const std::atomic<bool>&) const override {
    throw std::runtime_error("the cache could not be built");
  }
};

TEST(PositionCache, AFailureOfTheWorkerIsRaisedOnTheUiThread) {
  FailingCacheTree tree;
  AddFlat(tree, 2001);
  std::string raised;
  const QDeadlineTimer deadline(20000);
  while (raised.empty() && !deadline.hasExpired()) {
    try {
      QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    } catch (const std::runtime_error& error) {
      raised = error.what();
    }
    QThread::yieldCurrentThread();
  }
  EXPECT_EQ(raised, "the cache could not be built");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !(tree.TreeStates() & tsValidating); }, 20000));
  EXPECT_FALSE(tree.UsingCache());
  EXPECT_EQ(tree.GetNodeAt(0, 2000 * static_cast<int>(tree.DefaultNodeHeight())), tree.GetLast());
}

// A random tree: nested, partly expanded, hidden and higher rows.
void BuildRandomTree(TBaseGridTree& tree, int nodes, std::mt19937& random) {
  tree.BeginUpdate();
  std::vector<PGridNode> all;
  for (int i = 0; i < nodes; ++i) {
    PGridNode parent = all.empty() || random() % 3 == 0 ? nullptr : all[random() % all.size()];
    PGridNode node = tree.AddChild(parent);
    all.push_back(node);
    if (random() % 7 == 0) tree.SetNodeHeight(node, 10 + random() % 30);
    if (random() % 50 == 0) tree.SetVisible(node, false);
  }
  for (PGridNode node : all)
    if (random() % 4 != 0) tree.SetExpanded(node, true);
  tree.EndUpdate();
}

TEST(PositionCache, LookupsAgreeWithAndWithoutTheCache) {
  std::mt19937 random(7);
  for (int nodes : {5000, 40000, 200000}) {
    SCOPED_TRACE(nodes);
    CacheTree tree;
    BuildRandomTree(tree, nodes, random);
    ASSERT_FALSE(tree.UsingCache());  // the cache arrives through the event loop
    const int total = static_cast<int>(tree.RangeY());
    std::vector<int> positions;
    for (int i = 0; i < 300; ++i) positions.push_back(static_cast<int>(random() % (total + 50)));
    std::vector<std::pair<PGridNode, int>> before;
    for (int y : positions) {
      int top = 0;
      PGridNode n = tree.GetNodeAt(0, y, false, top);
      before.push_back({n, n ? top : -1});
    }
    std::vector<PGridNode> sample;
    for (PGridNode n = tree.GetFirstVisible(); n; n = tree.GetNextVisible(n))
      if (random() % 97 == 0) sample.push_back(n);
    std::vector<int> tops;
    for (PGridNode n : sample) tops.push_back(static_cast<int>(tree.AbsoluteTop(n)));
    ASSERT_TRUE(tree.WaitForCache());
    for (std::size_t i = 0; i < positions.size(); ++i) {
      int top = 0;
      PGridNode n = tree.GetNodeAt(0, positions[i], false, top);
      ASSERT_EQ(n, before[i].first) << "y = " << positions[i];
      if (n) {
        EXPECT_EQ(top, before[i].second);
      }
    }
    for (std::size_t i = 0; i < sample.size(); ++i) ASSERT_EQ(tree.AbsoluteTop(sample[i]), tops[i]);
    EXPECT_EQ(tree.CheckInvariants(), "");
  }
}

TEST(PositionCache, ChangesDropTheCacheAndRebuildIt) {
  CacheTree tree;
  AddFlat(tree, 10000);
  ASSERT_TRUE(tree.WaitForCache());
  tree.SetNodeHeight(tree.GetFirst(), 40);
  EXPECT_FALSE(tree.UsingCache());
  ASSERT_TRUE(tree.WaitForCache());
  int top = 0;
  EXPECT_EQ(tree.GetNodeAt(0, 40, false, top), tree.GetNextVisible(tree.GetFirst()));
}

TEST(PositionCache, TreesMayGoWhileTheirCacheIsBuilt) {
  std::mt19937 random(3);
  for (int round = 0; round < 5; ++round) {
    auto tree = std::make_unique<CacheTree>();
    BuildRandomTree(*tree, 100000, random);
    tree.reset();  // validation was requested and may be running
    QTest::qWait(1);
  }
  EXPECT_FALSE(WorkerRunning());  // the last tree ended the worker
  CacheTree again;
  EXPECT_TRUE(WorkerRunning());
}

}  // namespace
}  // namespace veltrum::grid
