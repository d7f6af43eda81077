// Mouse input on the program's trees, driven by QTest on offscreen widgets.
#include "../view/ProgramTrees.h"
#include "treegrid/detail/PanningPictures.h"

#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

using testing::ProgramLayout;
using testing::ProgramTree;
using testing::ShowAt;

// A tree whose context menus are recorded instead of opened.
class MenuTree : public ProgramTree {
 public:
  using ProgramTree::ProgramTree;
  QMenu* Shown = nullptr;
  int LinesPerNotch = 3;
  QWidget* View() { return viewport(); }

 protected:
  void ShowPopupMenu(QMenu* Menu, QPoint) override { Shown = Menu; }
  int WheelScrollLines() const override { return LinesPerNotch; }
};

class Mouse : public ::testing::Test {
 protected:
  explicit Mouse(ProgramLayout layout = ProgramLayout::FolderTree) : tree(layout) {}
  void SetUp() override {
    tree.AddRows(10, 2);
    ShowAt(tree, 500, 400);
  }
  PGridNode Row(int i) {
    PGridNode n = tree.GetFirstVisible();
    while (i-- > 0) n = tree.GetNextVisible(n);
    return n;
  }
  QPoint Centre(PGridNode n) { return tree.GetDisplayRect(n, NoColumn, false).center(); }
  void Click(PGridNode n, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(tree.View(), button, mods, Centre(n));
  }
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    int i = 0;
    for (PGridNode n = tree.GetFirstVisible(); n; n = tree.GetNextVisible(n), ++i)
      if (tree.Selected(n)) rows.push_back(i);
    return rows;
  }
  MenuTree tree;
};

TEST_F(Mouse, ClicksSelectWithModifiers) {
  Click(Row(2));
  EXPECT_EQ(tree.FocusedNode(), Row(2));
  Click(Row(5), Qt::ShiftModifier);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3, 4, 5}));
  Click(Row(3), Qt::ControlModifier);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 4, 5}));
  Click(Row(7));
  EXPECT_EQ(SelectedRows(), (std::vector<int>{7}));
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST_F(Mouse, DoubleClickTogglesAfterTheNodeEvent) {
  PGridNode node = Row(1);
  std::vector<bool> expandedAtEvent;
  tree.OnNodeDblClick = [&](TBaseGridTree*, const THitInfo& hit) {
    expandedAtEvent.push_back(tree.Expanded(hit.HitNode));
  };
  const bool before = tree.Expanded(node);
  QTest::mouseDClick(tree.View(), Qt::LeftButton, {}, Centre(node));
  EXPECT_EQ(expandedAtEvent, (std::vector<bool>{before}));
  EXPECT_NE(tree.Expanded(node), before);
}

TEST_F(Mouse, RightClickKeepsSelectionAndAsksTheParents) {
  tree.FullExpand();
  ShowAt(tree, 500, 400);
  Click(Row(0));
  PGridNode child = tree.GetFirstChild(Row(0));
  QMenu menu;
  std::vector<PGridNode> asked;
  tree.OnGetPopupMenu = [&](TBaseGridTree*, PGridNode node, TColumnIndex, const QPoint&, bool&, QMenu*& result) {
    asked.push_back(node);
    if (node == Row(0)) result = &menu;
  };
  Click(child, {}, Qt::RightButton);
  EXPECT_EQ(asked, (std::vector<PGridNode>{child, Row(0)}));
  EXPECT_EQ(tree.Shown, &menu);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0}));
}

// A tree with a menu of its own shows it for a right click; the handler is asked only
// by trees without one.
TEST_F(Mouse, RightClickShowsTheTreesOwnMenu) {
  QMenu own, handlers;
  tree.PopupMenu = &own;
  int asked = 0;
  tree.OnGetPopupMenu = [&](TBaseGridTree*, PGridNode, TColumnIndex, const QPoint&, bool&, QMenu*& result) {
    ++asked;
    result = &handlers;
  };
  Click(Row(1), {}, Qt::RightButton);
  EXPECT_EQ(tree.Shown, &own);
  EXPECT_EQ(asked, 0);
}

TEST_F(Mouse, ClickOnSelectedNodeDefersClearingToButtonUp) {
  tree.OnDragAllowed = [](TBaseGridTree*, PGridNode, TColumnIndex, bool& allowed) { allowed = true; };
  tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toFullRowDrag);
  Click(Row(1));
  Click(Row(3), Qt::ShiftModifier);
  QTest::mousePress(tree.View(), Qt::LeftButton, {}, Centre(Row(2)));
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3}));
  QTest::mouseRelease(tree.View(), Qt::LeftButton, {}, Centre(Row(2)));
  EXPECT_EQ(SelectedRows(), (std::vector<int>{2}));
}

TEST_F(Mouse, RubberBandFromEmptySpaceSelectsTheRowsItCrosses) {
  Click(Row(0));
  const QPoint empty(100, tree.GetDisplayRect(Row(9), NoColumn, false).bottom() + 30);
  QTest::mousePress(tree.View(), Qt::LeftButton, {}, empty);
  EXPECT_TRUE(SelectedRows().empty());  // a click on empty space clears at once
  QTest::mouseMove(tree.View(), Centre(Row(6)));
  EXPECT_EQ(SelectedRows(), (std::vector<int>{6, 7, 8, 9}));
  testing::SaveShot(tree, "input-rubber-band");
  QTest::mouseMove(tree.View(), Centre(Row(8)));  // dragging back removes what the band left
  EXPECT_EQ(SelectedRows(), (std::vector<int>{8, 9}));
  QTest::mouseRelease(tree.View(), Qt::LeftButton, {}, Centre(Row(8)));
  EXPECT_FALSE(tree.IsMouseSelecting());
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST_F(Mouse, WheelScrollsLinesOrPages) {
  tree.AddRows(40);
  auto wheel = [&](int delta) {
    QWheelEvent event(QPointF(50, 50), tree.View()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree.View(), &event);
  };
  wheel(-120);
  EXPECT_EQ(tree.OffsetY(), -3 * static_cast<int>(tree.DefaultNodeHeight()));
  tree.SetOffsetY(0);
  tree.LinesPerNotch = TBaseGridTree::WheelPageScroll;
  wheel(-120);
  EXPECT_EQ(tree.OffsetY(), -tree.View()->height());
}

// The owner sees each wheel notch first and may take it; what it leaves scrolls.
TEST_F(Mouse, TheOwnerMayTakeTheWheel) {
  tree.AddRows(40);
  for (const bool taken : {true, false}) {
    SCOPED_TRACE(taken ? "taken" : "left");
    tree.SetOffsetY(0);
    std::vector<std::pair<int, QPoint>> notches;
    tree.OnMouseWheel = [&](TBaseGridTree*, Qt::KeyboardModifiers shift, int delta, QPoint at, bool& handled) {
      EXPECT_EQ(shift, Qt::ShiftModifier);
      notches.push_back({delta, at});
      handled = taken;
    };
    const QPointF at(50, 50);
    QWheelEvent event(at, tree.View()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree.View(), &event);
    EXPECT_EQ(notches, (std::vector<std::pair<int, QPoint>>{{-120, tree.View()->mapToGlobal(QPoint(50, 50))}}));
    // Shift turns the notch sideways.
    EXPECT_EQ(tree.OffsetX() != 0, !taken);
  }
}

// With rows and columns both past the pane, a notch scrolls the way it turns: an upright
// one the rows, a sideways one (a tilted wheel, a touchpad's swipe) or Shift the columns.
TEST_F(Mouse, TheWheelScrollsTheWayItTurns) {
  tree.AddRows(40);
  struct Notch {
    const char* name;
    QPoint angle;
    Qt::KeyboardModifiers keys;
    bool sideways;
  };
  const Notch notches[] = {
      {"upright", {0, -120}, Qt::NoModifier, false},
      {"sideways", {-120, 0}, Qt::NoModifier, true},
      {"a swipe mostly sideways", {-90, 10}, Qt::NoModifier, true},
      {"upright with Shift", {0, -120}, Qt::ShiftModifier, true},
  };
  for (const Notch& notch : notches) {
    SCOPED_TRACE(notch.name);
    tree.SetOffsetX(0);
    tree.SetOffsetY(0);
    QWheelEvent event(QPointF(50, 50), tree.View()->mapToGlobal(QPointF(50, 50)), QPoint(), notch.angle,
                      Qt::NoButton, notch.keys, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree.View(), &event);
    EXPECT_EQ(tree.OffsetY() < 0, !notch.sideways);
    EXPECT_EQ(tree.OffsetX() < 0, notch.sideways);
  }
}

TEST_F(Mouse, HotTrackingReportsNodeColumnAndLeave) {
  std::vector<std::pair<PGridNode, PGridNode>> changes;
  tree.OnHotChange = [&](TBaseGridTree*, PGridNode a, PGridNode b) { changes.push_back({a, b}); };
  const QRect a = tree.GetDisplayRect(Row(1), 0, false);
  const QRect b0 = tree.GetDisplayRect(Row(2), 0, false);
  const QRect b1 = tree.GetDisplayRect(Row(2), 1, false);
  QTest::mouseMove(tree.View(), a.center());
  QTest::mouseMove(tree.View(), b0.center());
  QTest::mouseMove(tree.View(), b1.center());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(tree.View(), &leave);
  using P = std::pair<PGridNode, PGridNode>;
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[1], P(Row(1), Row(2)));
  EXPECT_EQ(changes[2], P(Row(2), Row(2)));
  EXPECT_EQ(changes[3], P(Row(2), nullptr));
  EXPECT_EQ(tree.HotNode(), nullptr);
}

// A scroll moves the rows under a pointer that stays where it is: the row now under it
// becomes the hot node.
TEST_F(Mouse, ScrollingUnderAStillPointerMovesTheHotNode) {
  tree.AddRows(40);
  const QPoint point = Centre(Row(1));
  QTest::mouseMove(tree.View(), point);
  QCursor::setPos(tree.View()->mapToGlobal(point));
  ASSERT_EQ(QCursor::pos(), tree.View()->mapToGlobal(point));
  ASSERT_EQ(tree.HotNode(), Row(1));
  tree.SetOffsetY(-3 * static_cast<int>(tree.DefaultNodeHeight()));
  EXPECT_EQ(tree.HotNode(), Row(4));
}

TEST_F(Mouse, MiddleClickPansOnlyWhenTheTreeIsLarger) {
  ShowAt(tree, 1600, 400);
  QTest::mousePress(tree.View(), Qt::MiddleButton, {}, QPoint(100, 100));
  QTest::mouseRelease(tree.View(), Qt::MiddleButton, {}, QPoint(100, 100));
  EXPECT_FALSE(tree.TreeStates() & (tsWheelPanning | tsWheelScrolling));  // everything fits
  tree.FullExpand();
  QTest::mousePress(tree.View(), Qt::MiddleButton, {}, QPoint(100, 100));
  QTest::mouseRelease(tree.View(), Qt::MiddleButton, {}, QPoint(100, 100));
  EXPECT_TRUE(tree.TreeStates() & tsWheelScrolling);  // released without moving: free scrolling
  Click(Row(0));
  EXPECT_FALSE(tree.TreeStates() & (tsWheelPanning | tsWheelScrolling));
}

// While panning the cursor points where the view moves: eight ways once the pointer has
// left the click by more than 7 pixels, both ways of what can scroll before.
TEST_F(Mouse, ThePanningCursorPointsWhereTheViewMoves) {
  using enum TPanningPicture;
  struct Case {
    const char* name;
    int rows;   // top-level rows, each with two children, all expanded
    int width;  // of the window: the columns need 900 pixels
    QPoint offset;
    TPanningPicture cursor;
  };
  for (const Case& c : {Case{"both, still", 60, 500, {3, -3}, MoveAll}, Case{"both, up left", 60, 500, {-20, -20}, MoveNorthWest},
                        Case{"both, left", 60, 500, {-20, 5}, MoveWest}, Case{"both, down left", 60, 500, {-20, 20}, MoveSouthWest},
                        Case{"both, up", 60, 500, {5, -20}, MoveNorth}, Case{"both, down", 60, 500, {-5, 20}, MoveSouth},
                        Case{"both, up right", 60, 500, {20, -20}, MoveNorthEast}, Case{"both, right", 60, 500, {20, 0}, MoveEast},
                        Case{"both, down right", 60, 500, {20, 20}, MoveSouthEast},
                        Case{"rows, still", 60, 1600, {0, 0}, MoveNorthSouth}, Case{"rows, up", 60, 1600, {-20, -9}, MoveNorth},
                        Case{"rows, down", 60, 1600, {20, 9}, MoveSouth},
                        Case{"columns, still", 2, 500, {0, 0}, MoveEastWest}, Case{"columns, left", 2, 500, {-9, 20}, MoveWest},
                        Case{"columns, right", 2, 500, {9, -20}, MoveEast}}) {
    SCOPED_TRACE(c.name);
    MenuTree panned(ProgramLayout::FolderTree);
    panned.AddRows(c.rows, 2);
    panned.FullExpand();
    ShowAt(panned, c.width, 400);
    const QPoint click(100, 100);
    QTest::mousePress(panned.View(), Qt::MiddleButton, {}, click);
    ASSERT_TRUE(panned.TreeStates() & tsWheelPanning);
    QTest::mouseMove(panned.View(), click + c.offset);
    EXPECT_EQ(panned.View()->cursor().pixmap().toImage(), PanningCursor(c.cursor).pixmap().toImage());
    QTest::mouseRelease(panned.View(), Qt::MiddleButton, {}, click + c.offset);
  }
}

}  // namespace
}  // namespace veltrum::grid
