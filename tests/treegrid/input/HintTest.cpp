// Hints: tooltips only for cut-off cells, owner-drawn hints without a size show
// nothing, a cut-off header caption shows itself; the hint window follows the pointer
// over a string tree without a pause.
#include "treegrid/HeaderWidget.h"
#include "treegrid/HintWindow.h"
#include "treegrid/TreeGrid.h"
#include "treegrid/extras/StringTree.h"
#include "tests/support/Shots.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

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
  using TBaseGridTree::HandleMouseMove;
  using TBaseGridTree::StartTimer;
  QWidget* HeaderWindow() { return FHeaderWidget; }
  QPoint InHeader(QPoint P) { return QPoint(P.x(), P.y() + Header().Height()); }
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

// In the default mode the tree answers every request afresh with the short part of its
// hint, and the toolkit shows that.
TEST(Hints, TheDefaultModeShowsTheShortHint) {
  HintTree tree;
  tree.HintMode = hmDefault;
  tree.setToolTip("short|the long part");
  const QPoint row = tree.Inside(tree.GetFirst());
  TGTHintRequest request;
  ASSERT_EQ(tree.HandleHintShow(row, request), 0);
  EXPECT_EQ(request.Text.toStdString(), "short");
  EXPECT_FALSE(request.Show) << "no window of the tree's own";
  EXPECT_TRUE(tree.TreeStates() & tsHint);
  QHelpEvent help(QEvent::ToolTip, row, tree.viewport()->mapToGlobal(row));
  QCoreApplication::sendEvent(tree.viewport(), &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), "short");
  QToolTip::hideText();
}

// Pressing or releasing in the header, a right click in the rows, the auto-scroll
// starting, node-height tracking starting and an edit starting each take a hint that is
// up down.
TEST(Hints, PressesReleasesScrollingAndEditingCancelTheHint) {
  const QPoint caption(20, -5);  // over the first column's cut-off caption
  const std::pair<const char*, std::function<void(HintTree&)>> cancellers[] = {
      {"header left press",
       [&](HintTree& t) { QTest::mousePress(t.HeaderWindow(), Qt::LeftButton, {}, t.InHeader(caption)); }},
      {"header left release",
       [&](HintTree& t) { QTest::mouseRelease(t.HeaderWindow(), Qt::LeftButton, {}, t.InHeader(caption)); }},
      {"header right release",
       [&](HintTree& t) { QTest::mouseRelease(t.HeaderWindow(), Qt::RightButton, {}, t.InHeader(caption)); }},
      {"right click in the rows",
       [](HintTree& t) { QTest::mouseClick(t.viewport(), Qt::RightButton, {}, t.Inside(t.GetLast())); }},
      {"auto-scroll starting",
       [](HintTree& t) {
         t.DoStateChange(tsScrollPending);
         t.StartTimer(ScrollTimer, 0);
         ASSERT_TRUE(QTest::qWaitFor([&] { return !(t.TreeStates() & tsScrollPending); }, 5000));
       }},
      {"node-height tracking starting",
       [](HintTree& t) {
         t.DoStateChange(tsNodeHeightTrackPending);
         t.HandleMouseMove({}, 5, 5);  // the first move after the press on a row's edge
         t.DoStateChange(0, tsNodeHeightTracking);
       }},
      {"edit starting",
       [](HintTree& t) {
         t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() | toEditable);
         t.Header().Columns()[0].SetOptions(t.Header().Columns()[0].Options() | coEditable);
         t.EditNode(t.GetLast(), 0);
       }},
  };
  for (const auto& [name, cancel] : cancellers) {
    SCOPED_TRACE(name);
    HintTree tree;
    ASSERT_TRUE(tree.ShowHintAt(caption));
    ASSERT_TRUE(tree.HintWindow() && tree.HintWindow()->isVisible());
    cancel(tree);
    EXPECT_FALSE(tree.HintWindow()->isVisible());
    EXPECT_FALSE(tree.TreeStates() & tsHint);
    // QTest keeps a pressed button down across trees.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
      QTest::mouseRelease(tree.HeaderWindow(), Qt::LeftButton, {}, tree.InHeader(caption));
  }
}

// A string tree whose first row's text is cut off by its column.
class TextTree : public TGridStringTree {
 public:
  TextTree() {
    Header().SetOptions(hoVisible | hoShowHint);
    Header().Columns().Add()->SetWidth(120);
    Header().Columns()[0].SetText("Name");
    Header().Columns().Add()->SetWidth(80);
    Header().Columns()[1].SetText("Size");
    HintMode = hmTooltip;
    OnGetText = [](TCustomGridStringTree* tree, PGridNode node, TColumnIndex column, TGSTTextType, QString& text) {
      if (column == 1) text = "12 MB";
      else text = node == tree->GetFirst() ? "A folder name far too long for its column" : "Short";
    };
    AddChild(nullptr);
    AddChild(nullptr);
    resize(260, 120);
    show();
    QCoreApplication::processEvents();
    setFocus();
  }
  QRect TextRect(PGridNode node) { return GetDisplayRect(node, 0, true, true, true); }
  TGridTreeHintWindow* Window() { return dynamic_cast<TGridTreeHintWindow*>(HintWindow()); }
};

TEST(HintWindow, ShowsACutOffTextAtOnceOverTheCellAndGoesWhenItFits) {
  TextTree tree;
  const QRect text = tree.TextRect(tree.GetFirst());
  QTest::mouseMove(tree.viewport(), text.topLeft() + QPoint(20, 4));
  ASSERT_NE(tree.Window(), nullptr);
  ASSERT_TRUE(tree.Window()->isVisible()) << "tooltips show without a pause";
  EXPECT_EQ(tree.Window()->HintData().HintText, "A folder name far too long for its column");
  EXPECT_EQ(tree.Window()->pos(), tree.viewport()->mapToGlobal(text.topLeft()) - QPoint(1, 1));
  EXPECT_GT(tree.Window()->width(), tree.Header().Columns()[0].Width()) << "wide enough for the whole text";

  // The tree with the hint window over it, which may reach past the tree's edge.
  const QPoint hintAt = tree.mapFromGlobal(tree.Window()->pos());
  QImage shot(std::max(tree.width(), hintAt.x() + tree.Window()->width() + 10), tree.height(), QImage::Format_RGB32);
  shot.fill(Qt::darkGray);
  {
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, tree.grab());
    painter.drawPixmap(hintAt, tree.Window()->grab());
  }
  veltrum::testing::SaveTestShot(shot, QStringLiteral("hint-window.png"));

  QTest::mouseMove(tree.viewport(), text.topLeft() + QPoint(40, 4));
  EXPECT_TRUE(tree.Window()->isVisible()) << "moving inside the text keeps the hint";
  QTest::mouseMove(tree.viewport(), tree.TextRect(tree.GetLast()).topLeft() + QPoint(5, 4));
  EXPECT_FALSE(tree.Window()->isVisible()) << "the second row's text fits";
}

// An owner's event that raises while the hint window measures its text leaves no hint
// up and goes on to the application; the hint request that asked returns.
TEST(HintWindow, AnEventRaisingWhileTheHintIsMeasuredShowsNoHint) {
  TextTree tree;
  bool measuring = false;
  tree.OnPaintText = [&](TCustomGridStringTree*, QPainter&, PGridNode, TColumnIndex, TGSTTextType) {
    if (measuring) throw std::runtime_error("font failed");
  };
  const QPoint inside = tree.TextRect(tree.GetFirst()).topLeft() + QPoint(20, 4);
  measuring = true;
  bool shown = true;
  EXPECT_NO_THROW(shown = tree.ShowHintAt(inside));
  measuring = false;
  EXPECT_FALSE(shown);
  EXPECT_FALSE(tree.Window() && tree.Window()->isVisible());
  std::string handed;
  try {
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
  } catch (const std::runtime_error& error) {
    handed = error.what();
  }
  EXPECT_EQ(handed, "font failed");
}

TEST(HintWindow, HintTextEventAndNodeHintsBelowTheCell) {
  TextTree tree;
  tree.OnGetHint = [](TCustomGridStringTree*, PGridNode, TColumnIndex column, TGTTooltipLineBreakStyle&,
                      QString& hint) { hint = QString("hint of column %1").arg(column); };
  tree.HintMode = hmHint;
  const QRect cell = tree.GetDisplayRect(tree.GetLast(), 1, false);
  EXPECT_TRUE(tree.ShowHintAt(cell.center()));
  ASSERT_NE(tree.Window(), nullptr);
  EXPECT_TRUE(tree.Window()->isVisible());
  EXPECT_EQ(tree.Window()->HintData().HintText, "hint of column 1");
  EXPECT_GE(tree.Window()->y(), tree.viewport()->mapToGlobal(cell.bottomLeft()).y());
  tree.ShowHint = false;
  TGTHintRequest request;
  EXPECT_EQ(tree.HandleHintShow(cell.center() + QPoint(0, -cell.height()), request), 1) << "ShowHint off";
}

// With toAutoSpanColumns a text runs on into the empty cells beside it: only what runs
// past them is cut off.
TEST(HintWindow, AnAutoSpanningTextIsCutOffOnlyPastTheEmptyCells) {
  for (bool span : {false, true}) {
    SCOPED_TRACE(span);
    TextTree tree;
    tree.OnGetText = [](TCustomGridStringTree* t, PGridNode node, TColumnIndex column, TGSTTextType, QString& text) {
      text = column == 0 && node == t->GetFirst() ? "A folder name far too long for its column" : "";
    };
    tree.Header().Columns()[1].SetWidth(400);
    tree.resize(600, 120);
    auto& options = tree.TreeOptions();
    const TGTAutoOptions others = options.AutoOptions() & ~toAutoSpanColumns;
    options.SetAutoOptions(span ? others | toAutoSpanColumns : others);
    TGTHintRequest request;
    EXPECT_EQ(tree.HandleHintShow(tree.TextRect(tree.GetFirst()).topLeft() + QPoint(20, 4), request), span ? 1 : 0);
  }
}

// A hint for the space beside the columns holds outside them, on whichever side the
// columns leave free.
TEST(HintWindow, TheTreesOwnHintHoldsBesideTheColumns) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(mode == bdRightToLeft ? "right to left" : "left to right");
    TextTree tree;
    tree.SetBiDiMode(mode);
    tree.HintMode = hmHintAndDefault;
    tree.setToolTip("the tree's hint");
    const int width = tree.ClientWidth(), height = tree.ClientHeight();
    const int columns = tree.Header().Columns().TotalWidth();
    ASSERT_LT(columns, width);
    const bool rtl = mode == bdRightToLeft;
    TGTHintRequest request;
    ASSERT_EQ(tree.HandleHintShow(QPoint(rtl ? 5 : width - 5, height - 5), request), 0);
    EXPECT_TRUE(request.Show);
    EXPECT_EQ(request.CursorRect, rtl ? QRect(QPoint(0, 0), QPoint(width - 1 - columns, height - 1))
                                      : QRect(QPoint(columns, 0), QPoint(width - 1, height - 1)));
  }
}

// The hint window takes its column's reading order, the alignment mirrored for
// right-to-left reading.
TEST(HintWindow, TakesTheColumnsReadingOrder) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(mode == bdRightToLeft ? "right to left" : "left to right");
    TextTree tree;
    tree.SetBiDiMode(mode);
    ASSERT_TRUE(tree.ShowHintAt(tree.GetDisplayRect(tree.GetFirst(), 0, true).center()));
    ASSERT_NE(tree.Window(), nullptr);
    EXPECT_EQ(tree.Window()->HintData().BidiMode, mode);
    EXPECT_EQ(tree.Window()->HintData().Alignment, mode == bdRightToLeft ? taRightJustify : taLeftJustify);
  }
}

// A theme-aware tree's hint shows the style's tooltip panel; any other tree's a plain frame.
TEST(HintWindow, AThemeAwareTreeShowsTheStylesTooltipPanel) {
  for (bool themed : {true, false}) {
    SCOPED_TRACE(themed);
    TextTree tree;
    QPalette colours = tree.palette();
    colours.setColor(QPalette::ToolTipText, QColor(0, 128, 0));
    colours.setColor(QPalette::ToolTipBase, QColor(250, 250, 200));
    tree.setPalette(colours);
    auto& options = tree.TreeOptions();
    options.SetPaintOptions(themed ? options.PaintOptions() | toThemeAware
                                   : options.PaintOptions() & ~(toThemeAware | toUseExplorerTheme));
    ASSERT_TRUE(tree.ShowHintAt(tree.TextRect(tree.GetFirst()).topLeft() + QPoint(20, 4)));
    const QImage shown = tree.Window()->grab().toImage();
    QImage panel(shown.size(), QImage::Format_ARGB32);
    panel.fill(Qt::transparent);
    {
      QPainter painter(&panel);
      QStyleOption option;
      option.initFrom(tree.Window());
      option.palette = colours;
      option.rect = panel.rect();
      tree.style()->drawPrimitive(QStyle::PE_PanelTipLabel, &option, &painter, tree.Window());
    }
    const QPoint frame(0, shown.height() / 2);
    if (themed)
      EXPECT_EQ(shown.pixelColor(frame), panel.pixelColor(frame));
    else
      EXPECT_EQ(shown.pixelColor(frame), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(shown.width() - 3, 2), colours.color(QPalette::ToolTipBase)) << "the panel's fill";
  }
}

// A tree with a control style of its own shows its hints in the style's colours: a
// gradient from the top to the bottom inside a line in the text colour; what the style
// leaves out is the system's tooltip colour.
TEST(HintWindow, ATreesOwnStyleShowsItsTooltipGradient) {
  const QColor system(250, 250, 200), systemText(0, 0, 0);
  struct Case {
    const char* name;
    TGTControlStyle style;
    QColor top, bottom, text;
  };
  const Case cases[] = {
      {"the style's colours", {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 160, 0)}, Qt::red, Qt::blue,
       QColor(0, 160, 0)},
      {"the system's where the style gives none", {}, system, system, systemText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextTree tree;
    QPalette colours = tree.palette();
    colours.setColor(QPalette::ToolTipBase, system);
    colours.setColor(QPalette::ToolTipText, systemText);
    tree.setPalette(colours);
    tree.SetControlStyle(c.style);
    EXPECT_TRUE(tree.ToolkitStyleEnabled());
    ASSERT_TRUE(tree.ShowHintAt(tree.TextRect(tree.GetFirst()).topLeft() + QPoint(20, 4)));
    const QImage shown = tree.Window()->grab().toImage();
    const int right = shown.width() - 3;  // past the text
    auto distance = [](QColor a, QColor b) {
      return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    auto near = [&](QColor a, QColor b) { return distance(a, b) < 40; };
    EXPECT_EQ(shown.pixelColor(0, shown.height() / 2), c.text) << "the line round it";
    EXPECT_TRUE(near(shown.pixelColor(right, 1), c.top)) << shown.pixelColor(right, 1).name().toStdString();
    const QColor bottom = shown.pixelColor(right, shown.height() - 2);
    EXPECT_TRUE(near(bottom, c.bottom)) << bottom.name().toStdString();
    int textPixels = 0;
    for (int y = 1; y < shown.height() - 1; ++y)
      for (int x = 1; x < shown.width() / 2; ++x) textPixels += distance(shown.pixelColor(x, y), c.text) < 120;
    EXPECT_GT(textPixels, 10) << "the text in the style's text colour";
    tree.SetControlStyle(std::nullopt);
    EXPECT_FALSE(tree.ToolkitStyleEnabled());
  }
}

// A hint that is up goes when the rows move under it or a node is deleted.
TEST(HintWindow, GoesWhenTheRowsMoveOrANodeIsDeleted) {
  struct Case {
    const char* name;
    std::function<void(TextTree&)> act;
  };
  const Case cases[] = {
      {"a scroll", [](TextTree& t) { t.SetOffsetY(-static_cast<int>(t.DefaultNodeHeight())); }},
      {"a deletion", [](TextTree& t) { t.DeleteNode(t.GetLast()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextTree tree;
    for (int i = 0; i < 20; ++i) tree.AddChild(nullptr);
    tree.OnGetHint = [](TCustomGridStringTree*, PGridNode, TColumnIndex, TGTTooltipLineBreakStyle&, QString& hint) {
      hint = "a hint";
    };
    tree.HintMode = hmHint;
    ASSERT_TRUE(tree.ShowHintAt(tree.GetDisplayRect(tree.GetFirst(), 1, false).center()));
    ASSERT_TRUE(tree.Window() && tree.Window()->isVisible());
    ASSERT_TRUE(tree.TreeStates() & tsHint);
    c.act(tree);
    EXPECT_FALSE(tree.Window()->isVisible());
    EXPECT_FALSE(tree.TreeStates() & tsHint);
  }
}

}  // namespace
}  // namespace veltrum::grid
