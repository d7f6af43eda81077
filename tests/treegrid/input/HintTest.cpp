// Hints: tooltips only for cut-off cells, owner-drawn hints without a size show
// nothing, a cut-off header caption shows itself.
#include "treegrid/TreeGrid.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

class HintTree : public TGridDrawTree {
 public:
  HintTree() {
    Header().SetOptions(hoVisible | hoShowHint);
    TGridTreeColumn* column = Header().Columns().Add();
    column->SetWidth(150);
    column->SetText("A caption much too long for its column");
    Header().Columns().Add()->SetWidth(150);
    HintMode = hmTooltip;
    OnGetNodeWidth = [this](TBaseGridTree*, QPainter*, PGridNode node, TColumnIndex, int& width) {
      width = node == GetFirst() ? 400 : 30;  // the first row's text is cut off
    };
    OnGetHintKind = [](TBaseGridTree*, PGridNode, TColumnIndex, TGTHintKind& kind) { kind = vhkText; };
    AddChild(nullptr);
    AddChild(nullptr);
    resize(400, 200);
    show();
    QCoreApplication::processEvents();
    setFocus();
  }
  QString DoGetNodeTooltip(PGridNode, TColumnIndex, TGTTooltipLineBreakStyle&) override { return "node text"; }
  QPoint Inside(PGridNode node) { return GetDisplayRect(node, 0, true, true, true).topLeft() + QPoint(10, 3); }
};

TEST(Hints, TooltipOnlyForCutOffCells) {
  HintTree tree;
  TGTHintRequest request;
  EXPECT_EQ(tree.HandleHintShow(tree.Inside(tree.GetFirst()), request), 0);
  EXPECT_TRUE(request.Show);
  EXPECT_EQ(request.Text, "node text");
  EXPECT_TRUE(tree.TreeStates() & tsHint);
  EXPECT_EQ(tree.HandleHintShow(tree.Inside(tree.GetLast()), request), 1) << "the text fits";
  EXPECT_FALSE(tree.TreeStates() & tsHint);
}

TEST(Hints, OwnerDrawnHintWithoutSizeShowsNothing) {
  HintTree tree;
  tree.HintMode = hmHint;
  tree.OnGetHintKind = [](TBaseGridTree*, PGridNode, TColumnIndex, TGTHintKind& kind) { kind = vhkOwnerDraw; };
  TGTHintRequest request;
  EXPECT_EQ(tree.HandleHintShow(tree.Inside(tree.GetFirst()), request), 1);
  tree.OnGetHintSize = [](TBaseGridTree*, PGridNode, TColumnIndex, QRect& r) { r = QRect(0, 0, 80, 20); };
  EXPECT_EQ(tree.HandleHintShow(tree.Inside(tree.GetLast()), request), 0);
  EXPECT_TRUE(request.OwnerDraw);
}

TEST(Hints, CutOffHeaderCaptionShowsItself) {
  HintTree tree;
  TGTHintRequest request;
  EXPECT_EQ(tree.HandleHintShow(QPoint(20, -5), request), 0);
  EXPECT_EQ(request.Text, "A caption much too long for its column");
  tree.Header().Columns()[1].SetText("B");
  EXPECT_EQ(tree.HandleHintShow(QPoint(170, -5), request), 1) << "a caption that fits";
}

}  // namespace
}  // namespace veltrum::grid
