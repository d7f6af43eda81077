// A row that goes while a gesture on it is still under way: the button held on it (a
// press, a band, a drag waiting for the pointer or running), its hint, its hot state, its
// edit or its height being dragged, while the list is cleared, rebuilt or the row or its
// parent deleted. Whatever comes after (the release, more moves, the edit's end, a hint's
// repaint) acts on no freed row and reports none; the suite runs under AddressSanitizer
// too, where a read of a freed row fails it.
#include "treegrid/HintWindow.h"
#include "treegrid/TreeGrid.h"
#include "treegrid/extras/StringEditLink.h"
#include "treegrid/extras/StringTree.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace veltrum::grid {
namespace {

constexpr int kParents = 3;
constexpr int kChildren = 5;

// Three folders of five rows each, opened; names cut off by their column. Every node an
// event hands the owner is checked against the nodes freed so far.
class HeldTree : public TGridStringTree {
 public:
  HeldTree() {
    TreeOptions().SetAutoOptions(TreeOptions().AutoOptions() & ~toAutoSort);
    TreeOptions().SetSelectionOptions(toFullRowSelect | toMultiSelect);
    TreeOptions().SetMiscOptions(TreeOptions().MiscOptions() | toEditable);
    Header().SetOptions(hoVisible);
    Header().Columns().Add()->SetWidth(90);
    Header().Columns()[0].SetOptions(Header().Columns()[0].Options() | coFixed);  // row splitters size rows there
    Header().Columns().Add()->SetWidth(100);
    OnGetText = [this](TCustomGridStringTree*, PGridNode node, TColumnIndex column, TGSTTextType, QString& text) {
      Touch(node);
      if (column == 0) text = names_[node];  // the other column is empty: a press there draws a band
    };
    OnNewText = [this](TCustomGridStringTree*, PGridNode node, TColumnIndex, const QString&) { Touch(node); };
    OnNodeClick = [this](TBaseGridTree*, const THitInfo& hit) {
      Touch(hit.HitNode);
      Clicks.push_back(hit.HitNode);
    };
    OnNodeHeightTracking = [this](TBaseGridTree*, PGridNode node, TColumnIndex, Qt::KeyboardModifiers, QPoint&,
                                  QPoint, bool&) { Touch(node); };
    OnDragAllowed = [](TBaseGridTree*, PGridNode, TColumnIndex, bool& allowed) { allowed = true; };
    OnFreeNode = [this](TBaseGridTree*, PGridNode node) {
      freed_.insert(node);
      names_.erase(node);
    };
    Build();
    resize(400, 400);
    show();
    QApplication::setActiveWindow(this);
    setFocus();
    QCoreApplication::processEvents();
  }
  ~HeldTree() override {
    // The rows go while the names they are checked against are still here.
    Clear();
    OnFreeNode = nullptr;
    OnGetText = nullptr;
  }
  void Build() {
    for (int p = 0; p < kParents; ++p) {
      PGridNode parent = Made(AddChild(nullptr), QStringLiteral("folder %1 with a name too long for it").arg(p));
      for (int c = 0; c < kChildren; ++c)
        Made(AddChild(parent), QStringLiteral("file %1.%2 with a name too long for it").arg(p).arg(c));
      SetExpanded(parent, true);
    }
    Held = GetFirstChild(GetNextSibling(GetFirstChild(nullptr)));
    for (int c = 0; c < 2; ++c) Held = GetNextSibling(Held);
  }
  // Any node an event names is no freed one.
  void Touch(PGridNode node) {
    if (freed_.count(node)) ++TouchedFreed;
  }
  QWidget* View() { return viewport(); }
  QPoint CellCentre(PGridNode node, TColumnIndex column) { return GetDisplayRect(node, column, false).center(); }
  QPoint OnName(PGridNode node) { return GetDisplayRect(node, 0, true, true, true).topLeft() + QPoint(10, 4); }
  QPoint LowerSplitter(PGridNode node) {
    const QRect cell = GetDisplayRect(node, 0, false);
    return QPoint(cell.left() + 40, cell.bottom() - 1);
  }
  TGTEdit* Editor() {
    auto link = std::dynamic_pointer_cast<TStringEditLink>(EditLink());
    return link ? link->Edit() : nullptr;
  }

  PGridNode Held = nullptr;  // the third row of the second folder
  std::vector<PGridNode> Clicks;
  int TouchedFreed = 0;
  std::function<void()> InDragLoop;
  int DragLoops = 0;

 protected:
  std::uint32_t StartOleDragLoop(std::uint32_t, const std::shared_ptr<dragdrop::IDataObject>&) override {
    ++DragLoops;
    if (InDragLoop) InDragLoop();
    return 0;
  }

 private:
  PGridNode Made(PGridNode node, const QString& name) {
    freed_.erase(node);  // a rebuilt list may get a freed block again
    names_[node] = name;
    return node;
  }
  std::map<PGridNode, QString> names_;
  std::set<PGridNode> freed_;
};

using FreeRows = std::function<void()>;

struct Road {
  const char* name;
  std::function<void(HeldTree&, PGridNode held)> run;
};

const std::vector<Road>& Roads() {
  static const std::vector<Road> roads = {
      {"the list cleared", [](HeldTree& tree, PGridNode) { tree.Clear(); }},
      {"the list rebuilt",
       [](HeldTree& tree, PGridNode) {
         tree.Clear();
         tree.Build();
       }},
      {"the row deleted", [](HeldTree& tree, PGridNode held) { tree.DeleteNode(held); }},
      {"its folder deleted", [](HeldTree& tree, PGridNode held) { tree.DeleteNode(held->Parent); }},
      {"its folder emptied", [](HeldTree& tree, PGridNode held) { tree.DeleteChildren(held->Parent); }},
  };
  return roads;
}

// Qt drops a move to where the pointer is already, as it was over the tree before.
void MoveOnto(HeldTree& tree, QPoint to) {
  QTest::mouseMove(tree.View(), to + QPoint(1, 1));
  QTest::mouseMove(tree.View(), to);
}

void MoveBy(HeldTree& tree, QPoint from, int rows) {
  // Steps, as a hand moves: the band and the drag threshold see each.
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(tree.View(), from + QPoint(0, rows * 18 * step / 4));
}

struct Gesture {
  const char* name;  // of the test: letters only
  // Holds the gesture on tree.Held, calls freeRows while it is under way, and ends it.
  std::function<void(HeldTree&, const FreeRows& freeRows)> run;
};

void PrintTo(const Gesture& gesture, std::ostream* out) { *out << gesture.name; }

const std::vector<Gesture>& Gestures() {
  static const std::vector<Gesture> gestures = {
      {"Press",
       [](HeldTree& tree, const FreeRows& freeRows) {
         const QPoint at = tree.CellCentre(tree.Held, 1);
         QTest::mousePress(tree.View(), Qt::LeftButton, {}, at);
         freeRows();
         QTest::mouseRelease(tree.View(), Qt::LeftButton, {}, at);
       }},
      {"Band",
       [](HeldTree& tree, const FreeRows& freeRows) {
         const QPoint at = tree.CellCentre(tree.Held, 1);
         QTest::mousePress(tree.View(), Qt::LeftButton, {}, at);
         MoveBy(tree, at, 2);
         ASSERT_TRUE(tree.IsMouseSelecting());
         freeRows();
         MoveBy(tree, at, 3);
         QTest::mouseRelease(tree.View(), Qt::LeftButton, {}, at + QPoint(0, 3 * 18));
       }},
      {"PressBeforeADrag",
       [](HeldTree& tree, const FreeRows& freeRows) {
         const QPoint at = tree.OnName(tree.Held);
         QTest::mousePress(tree.View(), Qt::LeftButton, {}, at);
         ASSERT_TRUE(tree.TreeStates() & tsOLEDragPending);
         freeRows();
         MoveBy(tree, at, 2);
         QTest::mouseRelease(tree.View(), Qt::LeftButton, {}, at);
         EXPECT_EQ(tree.DragLoops, 0) << "a drag started from a row that is gone";
       }},
      {"Drag",
       [](HeldTree& tree, const FreeRows& freeRows) {
         tree.InDragLoop = [&] {
           freeRows();
           for (PGridNode node : tree.DragSelection()) tree.Touch(node);
         };
         const QPoint at = tree.OnName(tree.Held);
         QTest::mousePress(tree.View(), Qt::LeftButton, {}, at);
         MoveBy(tree, at, 2);
         EXPECT_EQ(tree.DragLoops, 1);
         QTest::mouseRelease(tree.View(), Qt::LeftButton, {}, at);
       }},
      {"Tooltip",
       [](HeldTree& tree, const FreeRows& freeRows) {
         tree.HintMode = hmTooltip;
         MoveOnto(tree, tree.OnName(tree.Held));
         ASSERT_TRUE(tree.HintWindow() && tree.HintWindow()->isVisible());
         freeRows();
         if (tree.HintWindow()->isVisible()) tree.HintWindow()->repaint();
       }},
      {"HotRow",
       [](HeldTree& tree, const FreeRows& freeRows) {
         const QPoint at = tree.CellCentre(tree.Held, 1);
         MoveOnto(tree, at);
         ASSERT_EQ(tree.HotNode(), tree.Held);
         freeRows();
         QTest::mouseMove(tree.View(), at + QPoint(5, 0));
       }},
      {"Edit",
       [](HeldTree& tree, const FreeRows& freeRows) {
         ASSERT_TRUE(tree.EditNode(tree.Held, 0));
         QTest::keyClicks(tree.Editor(), "renamed");
         freeRows();
         tree.EndEditNode();
       }},
      {"HeightDrag",
       [](HeldTree& tree, const FreeRows& freeRows) {
         tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toNodeHeightResize);
         const QPoint at = tree.LowerSplitter(tree.Held);
         QTest::mousePress(tree.View(), Qt::LeftButton, {}, at);
         QTest::mouseMove(tree.View(), at + QPoint(0, 6));
         ASSERT_TRUE(tree.TreeStates() & tsNodeHeightTracking);
         freeRows();
         QTest::mouseMove(tree.View(), at + QPoint(0, 12));
         QTest::mouseRelease(tree.View(), Qt::LeftButton, {}, at + QPoint(0, 12));
       }},
  };
  return gestures;
}

class FreedRows : public ::testing::TestWithParam<Gesture> {};

TEST_P(FreedRows, NothingActsOnTheRowOnceItWent) {
  const Gesture& gesture = GetParam();
  for (const Road& road : Roads()) {
    SCOPED_TRACE(road.name);
    HeldTree tree;
    const PGridNode held = tree.Held;
    bool freed = false;
    gesture.run(tree, [&] {
      road.run(tree, held);
      freed = true;
    });
    ASSERT_TRUE(freed);
    EXPECT_EQ(tree.TouchedFreed, 0) << "an event named a row that was gone";
    EXPECT_EQ(tree.Clicks, std::vector<PGridNode>{}) << "the release reported a click on a row that was gone";
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_FALSE(tree.HintWindow() && tree.HintWindow()->isVisible()) << "a hint of a row that was gone";
    EXPECT_EQ(tree.TreeStates() & (tsNodeHeightTracking | tsNodeHeightTrackPending | tsOLEDragPending |
                                   tsOLEDragging | tsDrawSelPending | tsDrawSelecting | tsLeftButtonDown),
              0u);
    EXPECT_EQ(tree.CheckInvariants(), "");
    // The tree goes on: a click on a row that stayed is that row's.
    if (PGridNode stayed = tree.GetFirstVisible()) {
      QTest::mouseClick(tree.View(), Qt::LeftButton, {}, tree.CellCentre(stayed, 1));
      EXPECT_EQ(tree.Clicks, std::vector<PGridNode>{stayed});
      EXPECT_EQ(tree.FocusedNode(), stayed);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(HeldGestures, FreedRows, ::testing::ValuesIn(Gestures()),
                         [](const ::testing::TestParamInfo<Gesture>& info) { return info.param.name; });

}  // namespace
}  // namespace veltrum::grid
