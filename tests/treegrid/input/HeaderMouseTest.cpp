// The header's mouse handling: splitter zone, width tracking, column dragging, clicks
// and the right-click menu, driven by QTest on the header window.
#include "treegrid/HeaderPopupMenu.h"
#include "treegrid/HeaderWidget.h"
#include "treegrid/TreeGrid.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

class HeaderTree : public TGridDrawTree {
 public:
  HeaderTree() {
    Header().SetOptions(hoColumnResize | hoDrag | hoVisible | hoDblClickResize);
    for (int i = 0; i < 3; ++i) {
      TGridTreeColumn* column = Header().Columns().Add();
      column->SetWidth(100);
      column->SetText(QString("Column %1").arg(i));
    }
    resize(400, 200);
    show();
    QCoreApplication::processEvents();
  }
  QWidget* Window() { return FHeaderWidget; }
  QMenu* Shown = nullptr;

 protected:
  void ShowPopupMenu(QMenu* Menu, QPoint) override { Shown = Menu; }
};

class HeaderMouse : public ::testing::Test {
 protected:
  QPoint At(int x) { return QPoint(x, tree.Header().Height() / 2); }
  HeaderTree tree;
};

TEST_F(HeaderMouse, SplitterZoneAroundAColumnEdge) {
  for (int x = 94; x <= 108; ++x) {
    const bool hit = tree.Header().ColumnSplitterHit(QPoint(x, -5));
    EXPECT_EQ(hit, x >= 98 && x <= 104) << "x = " << x;
  }
}

TEST_F(HeaderMouse, PressOnSplitterWithoutMovingChangesNothing) {
  std::vector<std::string> events;
  tree.OnBeforeColumnWidthTracking = [&](TGTHeader*, TColumnIndex, Qt::KeyboardModifiers) {
    events.push_back("before");
  };
  tree.OnAfterColumnWidthTracking = [&](TGTHeader*, TColumnIndex) { events.push_back("after"); };
  QTest::mousePress(tree.Window(), Qt::LeftButton, {}, At(100));
  QTest::mouseRelease(tree.Window(), Qt::LeftButton, {}, At(100));
  EXPECT_EQ(events, (std::vector<std::string>{"before"}));
  EXPECT_EQ(tree.Header().Columns()[0].Width(), 100);
}

// A press in the header focuses the tree, so Escape reaches the header through it.
TEST_F(HeaderMouse, TrackingSetsTheWidthAndEscapeKeepsIt) {
  for (QWidget* keyTarget : {static_cast<QWidget*>(&tree), tree.Window()}) {
    SCOPED_TRACE(keyTarget == &tree ? "the tree" : "the header");
    tree.Header().Columns()[0].SetWidth(100);
    tree.clearFocus();
    QTest::mousePress(tree.Window(), Qt::LeftButton, {}, At(100));
    EXPECT_TRUE(tree.hasFocus());
    QTest::mouseMove(tree.Window(), At(110));  // the first move only starts tracking
    QTest::mouseMove(tree.Window(), At(130));
    EXPECT_EQ(tree.Header().Columns()[0].Width(), 130);
    QTest::keyClick(keyTarget, Qt::Key_Escape);
    EXPECT_EQ(tree.Header().Columns()[0].Width(), 130);
    EXPECT_EQ(tree.Header().States() & (hsColumnWidthTracking | hsColumnWidthTrackPending), 0);
    QTest::mouseRelease(tree.Window(), Qt::LeftButton, {}, At(130));
  }
}

TEST_F(HeaderMouse, DraggingMovesAColumnOrReportsItDraggedOut) {
  std::vector<std::pair<TColumnIndex, TColumnPosition>> dragged;
  int draggedOut = 0;
  tree.OnHeaderDragged = [&](TGTHeader*, TColumnIndex c, TColumnPosition old) { dragged.push_back({c, old}); };
  tree.OnHeaderDraggedOut = [&](TGTHeader*, TColumnIndex, QPoint) { ++draggedOut; };
  QTest::mousePress(tree.Window(), Qt::LeftButton, {}, At(50));
  QTest::mouseMove(tree.Window(), At(120));
  QTest::mouseMove(tree.Window(), At(280));
  QTest::mouseRelease(tree.Window(), Qt::LeftButton, {}, At(280));
  ASSERT_EQ(dragged.size(), 1u);
  EXPECT_EQ(dragged[0].first, 0);
  EXPECT_EQ(tree.Header().Columns()[0].Position(), 2u);
  // Dropped on itself: dragged out, nothing moves.
  const int x = tree.Header().Columns()[1].Left() + 50;
  QTest::mousePress(tree.Window(), Qt::LeftButton, {}, At(x));
  QTest::mouseMove(tree.Window(), At(x + 20));
  QTest::mouseMove(tree.Window(), At(x + 25));
  QTest::mouseRelease(tree.Window(), Qt::LeftButton, {}, At(x + 25));
  EXPECT_EQ(draggedOut, 1);
  EXPECT_EQ(tree.Header().Columns()[1].Position(), 0u);
}

TEST_F(HeaderMouse, ClickAndRightClick) {
  std::vector<TColumnIndex> clicks;
  tree.OnHeaderClick = [&](TGTHeader*, const TGTHeaderHitInfo& hit) { clicks.push_back(hit.Column); };
  QTest::mouseClick(tree.Window(), Qt::LeftButton, {}, At(150));
  EXPECT_EQ(clicks, (std::vector<TColumnIndex>{1}));
  QMenu menu;
  std::vector<std::pair<PGridNode, TColumnIndex>> asked;
  tree.OnGetPopupMenu = [&](TBaseGridTree*, PGridNode node, TColumnIndex column, const QPoint&, bool&,
                            QMenu*& result) {
    asked.emplace_back(node, column);
    result = &menu;
  };
  QTest::mouseClick(tree.Window(), Qt::RightButton, {}, At(250));
  EXPECT_EQ(asked, (std::vector<std::pair<PGridNode, TColumnIndex>>{{nullptr, 2}})) << "no node, the column clicked";
  EXPECT_EQ(tree.Shown, &menu);
  EXPECT_EQ(clicks.size(), 2u);
}

// Every left press in the header is answered by a release event, also where no drag can
// start; the click goes to the column pressed and released, else to no column.
TEST_F(HeaderMouse, EveryPressGetsItsReleaseAndTheClickLandsWhereItWasPressed) {
  tree.Header().Columns()[1].SetOptions(tree.Header().Columns()[1].Options() & ~coDraggable);
  struct Case {
    const char* name;
    int pressX, releaseX;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"a column that can be dragged", 50, 50, {"down", "click 0", "up"}},
      {"a column that cannot be dragged", 150, 150, {"down", "click 1", "up"}},
      {"released over another column", 150, 250, {"down", "click -1", "up"}},
      {"the empty area beside the columns", 350, 350, {"down", "click -1", "up"}},
  };
  std::vector<std::string> events;
  tree.OnHeaderMouseDown = [&](TGTHeader*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    events.push_back("down");
  };
  tree.OnHeaderMouseUp = [&](TGTHeader*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    events.push_back("up");
  };
  tree.OnHeaderClick = [&](TGTHeader*, const TGTHeaderHitInfo& hit) {
    events.push_back("click " + std::to_string(hit.Column));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    QTest::mousePress(tree.Window(), Qt::LeftButton, {}, At(c.pressX));
    QTest::mouseRelease(tree.Window(), Qt::LeftButton, {}, At(c.releaseX));
    EXPECT_EQ(events, c.events);
  }
}

// A column menu set as the header's menu is shown for this tree: it lists the columns.
TEST_F(HeaderMouse, AColumnMenuAsTheHeadersMenuListsTheColumns) {
  THeaderPopupMenu menu;
  tree.Header().SetPopupMenu(&menu);
  QTest::mouseClick(tree.Window(), Qt::RightButton, {}, At(50));
  ASSERT_EQ(tree.Shown, &menu);
  EXPECT_EQ(menu.PopupComponent(), &tree);
  QStringList columns;
  for (QAction* action : menu.actions())
    if (action->data().isValid()) columns << action->text();
  EXPECT_EQ(columns, (QStringList{"Column 0", "Column 1", "Column 2"}));
}

}  // namespace
}  // namespace veltrum::grid
