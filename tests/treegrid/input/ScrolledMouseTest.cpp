// Every mouse road that hit-tests, on one folder tree scrolled down and sideways: the
// row and the point a road acts on are the ones under the pointer. Client points and
// the hit test's tree-image points differ by the scroll offsets here, so a road that
// takes one for the other acts on rows the pointer never passed.
#include "../view/ProgramTrees.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace veltrum::grid {
namespace {

using testing::ProgramLayout;
using testing::ProgramTree;
using testing::ShowAt;

constexpr int kRowsDown = 30;    // rows scrolled out of view at the top
constexpr int kSideways = 40;    // pixels scrolled out of view at the left
constexpr int kLongName = 300;   // the folder column's text, wider than the column (227)

// The folder tree with its drags and menus recorded instead of run.
class ScrolledTree : public ProgramTree {
 public:
  ScrolledTree() : ProgramTree(ProgramLayout::FolderTree) {
    AddRows(100, 2);
    FullExpand();
    ShowAt(*this, 500, 400);
    SetOffsetY(-kRowsDown * static_cast<int>(DefaultNodeHeight()));
    SetOffsetX(-kSideways);
  }
  QWidget* View() { return viewport(); }
  // The visible row `i` rows below the first row of the tree.
  PGridNode Row(int i) {
    PGridNode n = GetFirstVisible();
    while (i-- > 0) n = GetNextVisible(n);
    return n;
  }
  // A client point on row `i` in `column`, `x` pixels right of the cell's left edge.
  QPoint At(int i, TColumnIndex column, int x) {
    const QRect cell = GetDisplayRect(Row(i), column, false);
    return QPoint(cell.left() + x, cell.center().y());
  }
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    int i = 0;
    for (PGridNode n = GetFirstVisible(); n; n = GetNextVisible(n), ++i)
      if (Selected(n)) rows.push_back(i);
    return rows;
  }
  // The folder column's text is wider than the column; the others are as the tree makes them.
  void LongNames() {
    OnGetNodeWidth = [](TBaseGridTree*, QPainter*, PGridNode, TColumnIndex column, int& width) {
      if (column == 0) width = kLongName;
    };
  }
  // Hints as plain text: the tree's own.
  void TextHints() {
    setToolTip(QStringLiteral("a hint"));
    OnGetHintKind = [](TBaseGridTree*, PGridNode, TColumnIndex, TGTHintKind& kind) { kind = vhkText; };
  }
  void RunOleDrag(QPoint P) override { DragStarts.push_back(P); }
  std::vector<QPoint> DragStarts;
  // Row heights may be dragged at the splitters of the (fixed) names column.
  void SizableRows() {
    TreeOptions().SetMiscOptions(TreeOptions().MiscOptions() | toNodeHeightResize | toNodeHeightDblClickResize);
    TGridTreeColumn& names = Header().Columns()[0];
    names.SetOptions(names.Options() | coFixed);
  }
  // A client point on the lower splitter of row `i` in the names column.
  QPoint LowerSplitter(int i) {
    const QRect cell = GetDisplayRect(Row(i), 0, false);
    return QPoint(cell.left() + 40, cell.bottom() - 1);
  }

 protected:
  void ShowPopupMenu(QMenu*, QPoint) override {}
};

struct Road {
  const char* name;
  std::function<void(ScrolledTree&)> run;
};

void Drag(ScrolledTree& tree, QPoint from, QPoint to) {
  QTest::mousePress(tree.View(), Qt::LeftButton, {}, from);
  QTest::mouseMove(tree.View(), to);
  QTest::mouseRelease(tree.View(), Qt::LeftButton, {}, to);
}

const std::vector<Road>& Roads() {
  static const std::vector<Road> roads = {
      {"a press on an unfocused tree focuses the row under the pointer",
       [](ScrolledTree& tree) {
         // Taking the focus itself, the tree tests the point again.
         tree.setFocusPolicy(Qt::TabFocus);
         tree.clearFocus();
         QTest::mouseClick(tree.View(), Qt::LeftButton, {}, tree.At(33, 2, 40));
         EXPECT_EQ(tree.FocusedNode(), tree.Row(33));
         EXPECT_EQ(tree.SelectedRows(), (std::vector<int>{33}));
       }},
      {"a press and a drag over four rows select those four",
       [](ScrolledTree& tree) {
         Drag(tree, tree.At(33, 2, 40), tree.At(36, 2, 40));
         EXPECT_EQ(tree.SelectedRows(), (std::vector<int>{33, 34, 35, 36}));
       }},
      {"the release reports the click on the row pressed",
       [](ScrolledTree& tree) {
         std::vector<PGridNode> clicked;
         tree.OnNodeClick = [&](TBaseGridTree*, const THitInfo& hit) { clicked.push_back(hit.HitNode); };
         QTest::mouseClick(tree.View(), Qt::LeftButton, {}, tree.At(34, 2, 40));
         EXPECT_EQ(clicked, (std::vector<PGridNode>{tree.Row(34)}));
       }},
      {"a double click toggles the row under the pointer",
       [](ScrolledTree& tree) {
         ASSERT_TRUE(tree.Expanded(tree.Row(33)));  // a top-level row with its two children
         QTest::mouseDClick(tree.View(), Qt::LeftButton, {}, tree.At(33, 2, 40));
         EXPECT_FALSE(tree.Expanded(tree.Row(33)));
       }},
      {"a drag starts from the point pressed, once the pointer has left it",
       [](ScrolledTree& tree) {
         tree.OnDragAllowed = [](TBaseGridTree*, PGridNode, TColumnIndex, bool& allowed) { allowed = true; };
         tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toFullRowDrag);
         const QPoint press = tree.At(34, 2, 40);
         QTest::mouseClick(tree.View(), Qt::LeftButton, {}, press);
         QTest::mousePress(tree.View(), Qt::LeftButton, {}, press);
         QTest::mouseMove(tree.View(), press + QPoint(1, 0));
         EXPECT_TRUE(tree.DragStarts.empty()) << "a drag at a pixel's move";
         QTest::mouseMove(tree.View(), press + QPoint(0, QApplication::startDragDistance() + 1));
         EXPECT_EQ(tree.DragStarts, (std::vector<QPoint>{press}));
         QTest::mouseRelease(tree.View(), Qt::LeftButton, {}, press);
       }},
      {"a band drawn over the names selects their rows",
       [](ScrolledTree& tree) {
         tree.LongNames();
         tree.TreeOptions().SetSelectionOptions(toMultiSelect);
         // From the blank left of a right-aligned figure across the folder column's right
         // end, whose name runs on to that end.
         Drag(tree, tree.At(33, 1, 20), QPoint(227 - kSideways - 27, tree.At(36, 1, 0).y()));
         EXPECT_EQ(tree.SelectedRows(), (std::vector<int>{33, 34, 35, 36}));
       }},
      {"a band drawn over the empty cells a name spans into selects its rows",
       [](ScrolledTree& tree) {
         tree.LongNames();
         tree.TreeOptions().SetSelectionOptions(toMultiSelect);
         tree.TreeOptions().SetAutoOptions(tree.TreeOptions().AutoOptions() | toAutoSpanColumns);
         tree.OnGetCellIsEmpty = [](TBaseGridTree*, PGridNode, TColumnIndex column, bool& empty) {
           empty = column == 1;
         };
         const QRect spanned = tree.GetDisplayRect(tree.Row(36), 1, false);
         Drag(tree, tree.At(33, 2, 20), QPoint(spanned.right() - 10, spanned.center().y()));
         EXPECT_EQ(tree.SelectedRows(), (std::vector<int>{33, 34, 35, 36}));
       }},
      {"a cut-off name under the pointer shows its tooltip",
       [](ScrolledTree& tree) {
         tree.LongNames();
         tree.HintMode = hmTooltip;
         tree.TextHints();
         tree.setFocus();
         const QRect text = tree.GetDisplayRect(tree.Row(34), 0, true, true, true);
         TGTHintRequest request;
         EXPECT_EQ(tree.HandleHintShow(QPoint(std::max(text.left(), 0) + 5, text.center().y()), request), 0);
         EXPECT_TRUE(request.Show);
         EXPECT_EQ(request.CursorRect, text);
       }},
      {"a node hint shows below the cell, at the pointer",
       [](ScrolledTree& tree) {
         tree.HintMode = hmHint;
         tree.TextHints();
         tree.setFocus();
         const QPoint pointer = tree.At(34, 2, 30);
         TGTHintRequest request;
         EXPECT_EQ(tree.HandleHintShow(pointer, request), 0);
         EXPECT_TRUE(request.Show);
         const QRect cell = tree.GetDisplayRect(tree.Row(34), 2, false);
         const TGridTreeColumn& size = tree.Header().Columns()[2];
         EXPECT_EQ(request.CursorRect.left(), size.Left());
         EXPECT_EQ(request.CursorRect.right(), size.Left() + size.Width() - 1);
         EXPECT_EQ(request.CursorRect.top(), cell.top());
         const QPoint shown = tree.View()->mapFromGlobal(request.Position);
         EXPECT_EQ(shown.x(), pointer.x());
         EXPECT_GT(shown.y(), cell.bottom());
       }},
      {"a right click asks for the menu of the row under the pointer, at the pointer",
       [](ScrolledTree& tree) {
         tree.TreeOptions().SetSelectionOptions(tree.TreeOptions().SelectionOptions() | toRightClickSelect);
         std::vector<std::pair<PGridNode, QPoint>> asked;
         QMenu menu;
         tree.OnGetPopupMenu = [&](TBaseGridTree*, PGridNode node, TColumnIndex, const QPoint& at, bool&,
                                   QMenu*& result) {
           asked.push_back({node, at});
           result = &menu;
         };
         const QPoint pointer = tree.At(35, 2, 40);
         QTest::mouseClick(tree.View(), Qt::RightButton, {}, pointer);
         ASSERT_FALSE(asked.empty());
         for (const auto& [node, at] : asked) {
           EXPECT_EQ(node, tree.Row(35));
           EXPECT_EQ(at, pointer);
         }
         EXPECT_EQ(tree.SelectedRows(), (std::vector<int>{35}));
       }},
      {"a press on a row's splitter asks whether the row may be sized, at the pointer",
       [](ScrolledTree& tree) {
         tree.SizableRows();
         std::vector<std::pair<PGridNode, QPoint>> asked;
         tree.OnCanSplitterResizeNode = [&](TBaseGridTree*, QPoint at, PGridNode node, TColumnIndex, bool&) {
           asked.push_back({node, at});
         };
         const QPoint pointer = tree.LowerSplitter(34);
         QTest::mouseClick(tree.View(), Qt::LeftButton, {}, pointer);
         ASSERT_FALSE(asked.empty());
         for (const auto& [node, at] : asked) {
           EXPECT_EQ(node, tree.Row(34));
           EXPECT_EQ(at, pointer);
         }
       }},
      {"a double click on a row's splitter asks to reset the row's height, at the pointer",
       [](ScrolledTree& tree) {
         tree.SizableRows();
         std::vector<std::pair<PGridNode, QPoint>> asked;
         tree.OnNodeHeightDblClickResize = [&](TBaseGridTree*, PGridNode node, TColumnIndex, Qt::KeyboardModifiers,
                                               QPoint at, bool&) { asked.push_back({node, at}); };
         const QPoint pointer = tree.LowerSplitter(35);
         QTest::mouseDClick(tree.View(), Qt::LeftButton, {}, pointer);
         EXPECT_EQ(asked, (std::vector<std::pair<PGridNode, QPoint>>{{tree.Row(35), pointer}}));
       }},
      {"hot tracking follows the pointer",
       [](ScrolledTree& tree) {
         QTest::mouseMove(tree.View(), tree.At(34, 2, 40));
         EXPECT_EQ(tree.HotNode(), tree.Row(34));
       }},
      {"the wheel moves the rows under a still pointer: the row now under it is hot",
       [](ScrolledTree& tree) {
         const QPoint pointer = tree.At(34, 2, 40);
         QTest::mouseMove(tree.View(), pointer);
         QCursor::setPos(tree.View()->mapToGlobal(pointer));
         ASSERT_EQ(tree.HotNode(), tree.Row(34));
         QWheelEvent notch(pointer, tree.View()->mapToGlobal(pointer), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(tree.View(), &notch);
         const int lines = QApplication::wheelScrollLines();
         EXPECT_EQ(tree.HotNode(), tree.Row(34 + lines));
       }},
  };
  return roads;
}

TEST(ScrolledMouse, EveryRoadActsOnWhatIsUnderThePointer) {
  for (const Road& road : Roads()) {
    SCOPED_TRACE(road.name);
    ScrolledTree tree;
    ASSERT_EQ(tree.OffsetY(), -kRowsDown * static_cast<int>(tree.DefaultNodeHeight()));
    ASSERT_EQ(tree.EffectiveOffsetX(), kSideways);
    road.run(tree);
    EXPECT_EQ(tree.CheckInvariants(), "");
  }
}

}  // namespace
}  // namespace veltrum::grid
