// Construction defaults, Assign, font-driven row height, scaling, colours and the
// scroll-bar options.
#include "ProgramTrees.h"
#include "TestTree.h"
#include "platform/toolkit/CustomImageList.h"
#include "treegrid/GridTreeError.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace veltrum::grid::testing {
namespace {

TEST(TreeDefaults, FreshTree) {
  TGridDrawTree tree;
  EXPECT_EQ(tree.DefaultNodeHeight(), 18u);
  EXPECT_EQ(tree.Indent(), 18);
  EXPECT_EQ(tree.Margin(), 4);
  EXPECT_EQ(tree.TextMargin(), 4);
  EXPECT_EQ(tree.NodeDataSize(), -1);
  tree.SetDoubleBuffered(false);
  EXPECT_TRUE(tree.DoubleBuffered());
  EXPECT_EQ(tree.SelectionBlendFactor(), 128);
  EXPECT_EQ(tree.AnimationDuration(), 200u);
  EXPECT_EQ(tree.LineStyle(), lsDotted);
  EXPECT_EQ(tree.ButtonStyle(), bsRectangle);
  EXPECT_EQ(tree.NodeAlignment(), naProportional);
  EXPECT_EQ(tree.Colors().FocusedSelectionColor(), toolkit::clHighlight);
  EXPECT_EQ(tree.Colors().TreeLineColor(), toolkit::clBtnShadow);
  EXPECT_EQ(tree.ScrollBarOptions().ScrollBars(), ssBoth);
  EXPECT_EQ(tree.ScrollBarOptions().VerticalIncrement(), 20);
  EXPECT_EQ(tree.Header().Height(), 19);
  EXPECT_EQ(tree.Header().Options(), DefaultHeaderOptions);
  EXPECT_EQ(tree.Header().SortColumn(), NoColumn);
  EXPECT_EQ(tree.size(), QSize(200, 100));
}

TEST(TreeProperties, AnimationDurationSwitchesTheAnimatedToggle) {
  TGridDrawTree tree;
  tree.SetAnimationDuration(0);
  EXPECT_FALSE(tree.TreeOptions().AnimationOptions() & toAnimatedToggle);
  tree.SetAnimationDuration(150);
  EXPECT_TRUE(tree.TreeOptions().AnimationOptions() & toAnimatedToggle);
}

TEST(TreeProperties, AssignCopiesSettingsAndTheRootCount) {
  TestTree source;
  source.AddRows(nullptr, 5);
  source.SetIndent(25);
  source.Colors().SetFocusedSelectionColor(13158600);
  source.Header().Columns().Add()->SetText(QStringLiteral("A"));
  QMenu menu;
  source.PopupMenu = &menu;
  source.SetCheckImageKind(TBaseGridTree::ckCustom);
  source.DragImageKind = TBaseGridTree::diNoImage;
  source.DragMode = dmAutomatic;
  source.HintMode = hmTooltip;
  source.HotCursor = QCursor(Qt::PointingHandCursor);
  source.ShowHint = false;
  source.setMinimumSize(50, 40);
  source.SetBevelKind(bkSoft);
  source.SetBevelEdges(beLeft | beTop);
  source.SetBorderWidth(3);
  TestTree target;
  target.Assign(source);
  EXPECT_EQ(target.BevelKind(), bkSoft);
  EXPECT_EQ(target.BevelEdges(), beLeft | beTop);
  EXPECT_EQ(target.BorderWidth(), 3);
  EXPECT_EQ(target.minimumSize(), QSize(50, 40));
  EXPECT_EQ(target.PopupMenu, &menu);
  EXPECT_EQ(target.CheckImageKind(), TBaseGridTree::ckCustom);
  EXPECT_EQ(target.DragImageKind, TBaseGridTree::diNoImage);
  EXPECT_EQ(target.DragMode, dmAutomatic);
  EXPECT_EQ(target.HintMode, hmTooltip);
  EXPECT_EQ(target.HotCursor.shape(), Qt::PointingHandCursor);
  EXPECT_FALSE(target.ShowHint);
  EXPECT_EQ(target.RootNodeCount(), 5u);
  EXPECT_EQ(target.Indent(), 25);
  EXPECT_EQ(target.Colors().FocusedSelectionColor(), 13158600);
  EXPECT_EQ(target.Header().Columns().Count(), 1);
  TestTree readOnly;
  readOnly.TreeOptions().SetMiscOptions(readOnly.TreeOptions().MiscOptions() | toReadOnly);
  EXPECT_THROW(readOnly.Assign(source), EGridTreeError);
}

// The data size is copied whatever the tree holds: its nodes are made anew with it.
TEST(TreeProperties, AssignTakesTheDataSizeAlsoIntoATreeWithNodes) {
  TestTree source;
  source.SetNodeDataSize(40);
  source.AddRows(nullptr, 5);
  TestTree target;
  target.AddRows(nullptr, 3);
  target.Assign(source);
  EXPECT_EQ(target.NodeDataSize(), 40);
  EXPECT_EQ(target.RootNodeCount(), 5u);
  EXPECT_EQ(target.CheckInvariants(), "");
}

// A font whose line height is `height` pixels, when one exists.
QFont FontOfHeight(int height) {
  QFont font;
  for (int pixels = 4; pixels < 60; ++pixels) {
    font.setPixelSize(pixels);
    if (QFontMetrics(font).height() == height) return font;
  }
  return font;
}

TEST(TreeProperties, RowHeightGrowsWithTheFontOnly) {
  TestTree tree;
  tree.TreeOptions().SetAutoOptions(tree.TreeOptions().AutoOptions() | toAutoChangeScale);
  ShowAt(tree, 200, 100);
  const QFont big = FontOfHeight(20);
  ASSERT_EQ(QFontMetrics(big).height(), 20);
  tree.setFont(big);
  EXPECT_EQ(tree.DefaultNodeHeight(), 22u);
  QFont small = big;
  small.setPixelSize(6);
  tree.setFont(small);
  EXPECT_EQ(tree.DefaultNodeHeight(), 22u) << "never shrinks";
}

TEST(TreeProperties, ScalingKeepsSubtreeHeightsSound) {
  TestTree tree;
  tree.TreeOptions().SetAutoOptions(tree.TreeOptions().AutoOptions() | toAutoChangeScale);
  PGridNode top = tree.AddRows(nullptr, 2);
  PGridNode middle = tree.AddRows(top, 3);
  tree.AddRows(middle, 4);
  tree.SetExpanded(top, true);
  tree.SetExpanded(middle, true);
  tree.InitNode(top);  // the others stay uninitialised
  tree.ScaleTree(144, 96);
  EXPECT_EQ(tree.DefaultNodeHeight(), 27u);
  EXPECT_EQ(tree.Indent(), 27);
  EXPECT_EQ(tree.Margin(), 6);
  EXPECT_EQ(tree.CheckInvariants(), "") << "ancestors follow the scaled uninitialised rows";
  EXPECT_EQ(tree.RootNode()->TotalHeight, (2 + 3 + 4) * 27u + 27u);
}

TEST(TreeColours, SameValueRepaintsNothingAndTreeLineColourRebuildsButtons) {
  TestTree tree;
  tree.TreeOptions().SetPaintOptions(tree.TreeOptions().PaintOptions() & ~toThemeAware);
  int paints = 0;
  tree.OnBeforePaint = [&paints](TBaseGridTree*, QPainter&) { ++paints; };
  tree.AddRows(nullptr, 3);
  ShowAt(tree, 200, 100);
  QCoreApplication::processEvents();
  paints = 0;
  tree.Colors().SetGridLineColor(tree.Colors().GridLineColor());
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 0);
  const QRgb frameBefore = tree.ButtonImage(false).pixel(0, 4);
  tree.Colors().SetTreeLineColor(toolkit::RGB(255, 0, 0));
  EXPECT_NE(tree.ButtonImage(false).pixel(0, 4), frameBefore);
  EXPECT_EQ(qRed(tree.ButtonImage(false).pixel(0, 4)), 255);
  QCoreApplication::processEvents();
  EXPECT_GT(paints, 0);
}

// Counts the paints of every widget while it lives.
class PaintCounter : public QObject {
 public:
  PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
  int Paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    Paints += event->type() == QEvent::Paint;
    return false;
  }
};

// The image lists and menus belong to the owner: a list that changes repaints what shows
// it, and a list or menu that goes is forgotten (the tree paints on without it).
TEST(TreeOwnedByOthers, ListsRepaintWhenTheyChangeAndListsAndMenusAreForgottenWhenTheyGo) {
  using TList = const toolkit::TCustomImageList*;
  struct Case {
    const char* name;
    std::function<void(TestTree&, TList)> set;
    std::function<TList(TestTree&)> get;
  };
  const Case cases[] = {
      {"images", [](TestTree& t, TList l) { t.SetImages(l); }, [](TestTree& t) { return t.Images(); }},
      {"state images", [](TestTree& t, TList l) { t.SetStateImages(l); }, [](TestTree& t) { return t.StateImages(); }},
      {"check images", [](TestTree& t, TList l) { t.SetCustomCheckImages(l); },
       [](TestTree& t) { return t.CustomCheckImages(); }},
      {"header images", [](TestTree& t, TList l) { t.Header().SetImages(l); },
       [](TestTree& t) { return t.Header().Images(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTree tree;
    tree.Header().Columns().Add()->SetImageIndex(0);
    tree.Header().SetOptions(tree.Header().Options() | hoVisible | hoShowImages);
    tree.AddRows(nullptr, 3);
    ShowAt(tree, 200, 100);
    auto list = std::make_unique<toolkit::TImageList>();
    c.set(tree, list.get());
    QCoreApplication::processEvents();
    PaintCounter counter;
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    list->AddMasked(red, toolkit::clBlack);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.Paints > 0; }, 2000));
    list.reset();
    EXPECT_EQ(c.get(tree), nullptr);
    tree.grab();
  }
  TestTree tree;
  auto menu = std::make_unique<QMenu>();
  auto headerMenu = std::make_unique<QMenu>();
  tree.PopupMenu = menu.get();
  tree.Header().SetPopupMenu(headerMenu.get());
  menu.reset();
  headerMenu.reset();
  EXPECT_EQ(tree.PopupMenu, nullptr);
  EXPECT_EQ(tree.Header().PopupMenu(), nullptr);
}

TEST(TreeStartUp, ThreeTreesRunTheProcessStartUpOnce) {
  TGridDrawTree a, b, c;
  EXPECT_EQ(TreeGlobalsStartCount(), 1);
  EXPECT_EQ(TreeGlobals().HeaderSplitCursor, Qt::SplitHCursor);
  EXPECT_EQ(TreeGlobals().VertSplitCursor, Qt::SplitVCursor);
  EXPECT_NE(TreeGlobals().TreeDataFormat, 0);
}

}  // namespace
}  // namespace veltrum::grid::testing
