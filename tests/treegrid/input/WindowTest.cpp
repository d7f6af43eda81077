// Window-level reactions: focus loss ends panning and pending states; item queries.
#include "../view/ProgramTrees.h"
#include "treegrid/extras/StringTree.h"

#include <QFocusEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace veltrum::grid {
namespace {

using testing::ProgramLayout;
using testing::ProgramTree;
using testing::ShowAt;

TEST(Window, FocusLossEndsPanningAndClearsTheStates) {
  ProgramTree tree(ProgramLayout::FolderTree);
  tree.AddRows(60, 2);
  tree.FullExpand();
  ShowAt(tree, 1600, 300);
  QTest::mousePress(tree.viewport(), Qt::MiddleButton, {}, QPoint(100, 100));
  ASSERT_TRUE(tree.TreeStates() & tsWheelPanning);
  QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(&tree, &out);
  EXPECT_EQ(tree.TreeStates() & (tsWheelPanning | tsWheelScrolling | tsMiddleButtonDown | tsScrolling |
                                 tsScrollPending | tsLeftButtonDown),
            0u);
}

// A tree destroyed while it pans ends the panning first, telling its owner so.
TEST(Window, DestroyingAPanningTreeEndsThePanning) {
  auto tree = std::make_unique<ProgramTree>(ProgramLayout::FolderTree);
  tree->AddRows(60, 2);
  tree->FullExpand();
  ShowAt(*tree, 1600, 300);
  TGridTreeStates left = 0;
  tree->OnStateChange = [&](TBaseGridTree*, TGridTreeStates, TGridTreeStates leave) { left |= leave; };
  QTest::mousePress(tree->viewport(), Qt::MiddleButton, {}, QPoint(100, 100));
  ASSERT_TRUE(tree->TreeStates() & tsWheelPanning);
  tree.reset();
  QWidget elsewhere;  // the button goes up over another window
  QTest::mouseRelease(&elsewhere, Qt::MiddleButton);
  EXPECT_EQ(left & (tsWheelPanning | tsWheelScrolling), tsWheelPanning | tsWheelScrolling);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// A window that is deactivated has lost the mouse: a rubber band armed by a press on
// empty space ends there, not only at button-up.
TEST(Window, DeactivationEndsARubberBandArmedByAPress) {
  ProgramTree tree(ProgramLayout::FileList);
  tree.AddRows(3);
  ShowAt(tree, 400, 300);
  QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, QPoint(50, 250));
  ASSERT_TRUE(tree.TreeStates() & tsDrawSelPending);
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(tree.viewport(), &deactivate);
  EXPECT_FALSE(tree.TreeStates() & (tsDrawSelPending | tsDrawSelecting));
  QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, QPoint(50, 250));
}

// Dragging a bar's thumb is a state of its own, left when the thumb is let go.
TEST(Window, DraggingAThumbIsTracked) {
  ProgramTree tree(ProgramLayout::FolderTree);
  tree.AddRows(60);
  ShowAt(tree, 400, 300);
  tree.verticalScrollBar()->setSliderDown(true);
  EXPECT_TRUE(tree.TreeStates() & tsThumbTracking);
  tree.verticalScrollBar()->setSliderDown(false);
  EXPECT_FALSE(tree.TreeStates() & tsThumbTracking);
}

TEST(Window, ItemQueries) {
  ProgramTree tree(ProgramLayout::FolderTree);
  tree.AddRows(3, 2);
  ShowAt(tree, 400, 300);
  PGridNode first = tree.GetFirst();
  EXPECT_EQ(tree.GetNextItem(TBaseGridTree::tvgnRoot, nullptr), first);
  EXPECT_EQ(tree.GetNextItem(TBaseGridTree::tvgnParent, first), nullptr) << "top-level node";
  EXPECT_EQ(tree.GetNextItem(TBaseGridTree::tvgnParent, tree.GetFirstChild(first)), first);
  EXPECT_EQ(tree.GetNextItem(TBaseGridTree::tvgnNext, nullptr), nullptr);
  QRect r;
  EXPECT_TRUE(tree.GetItemRect(first, false, r));
  EXPECT_EQ(r, tree.GetDisplayRect(first, NoColumn, false));
}

TEST(Window, ResizeBeforeTheWindowExistsTouchesNothing) {
  ProgramTree tree(ProgramLayout::FileList);
  const int width = tree.Header().Columns()[0].Width();
  tree.resize(900, 500);  // not shown: no window yet
  EXPECT_EQ(tree.Header().Columns()[0].Width(), width);
  EXPECT_FALSE(tree.TreeStates() & tsSizing);
}

TEST(Window, ItemQueryWithTextAndState) {
  TGridStringTree tree;
  tree.OnGetText = [](TCustomGridStringTree*, PGridNode, TColumnIndex, TGSTTextType, QString& text) {
    text = "Documents";
  };
  PGridNode node = tree.AddChild(nullptr);
  tree.AddChild(node);
  tree.SetSelected(node, true);
  tree.SetFocusedNode(node);
  std::array<char16_t, 5> buffer;
  buffer.fill(u'x');
  TBaseGridTree::TTreeItem item;
  item.mask = TBaseGridTree::TVIF_TEXT | TBaseGridTree::TVIF_STATE | TBaseGridTree::TVIF_CHILDREN;
  item.pszText = buffer;
  EXPECT_FALSE(tree.GetItem(node, item)) << "without the handle flag nothing is filled";
  EXPECT_EQ(buffer[0], u'x');
  item.mask |= TBaseGridTree::TVIF_HANDLE;
  ASSERT_TRUE(tree.GetItem(node, item));
  EXPECT_EQ(std::u16string(buffer.data()), u"Docu") << "cut to the buffer, terminated inside it";
  EXPECT_EQ(item.cChildren, 1);
  EXPECT_EQ(item.state, TBaseGridTree::TVIS_FOCUSED | TBaseGridTree::TVIS_SELECTED) << "no image bits without images";
  EXPECT_EQ(item.stateMask, 0xFF2Fu);
}

TEST(Window, StyleAndThemeChangesRebuildTheLook) {
  TGridDrawTree tree;
  tree.AddChild(nullptr);
  ShowAt(tree, 200, 100);
  const auto* before = tree.CheckImages();
  ASSERT_NE(before, nullptr);
  std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  tree.setStyle(fusion.get());
  EXPECT_NE(tree.CheckImages(), before) << "a style change re-creates at once";
  // The toolkit turns a theme change into a style change at once; the tree re-creates
  // once more a moment later, when the new theme has settled.
  QEvent theme(QEvent::ThemeChange);
  QCoreApplication::sendEvent(&tree, &theme);
  const auto* afterTheme = tree.CheckImages();
  EXPECT_TRUE(QTest::qWaitFor([&] { return tree.CheckImages() != afterTheme; }, 3000));
  tree.setStyle(nullptr);
}

}  // namespace
}  // namespace veltrum::grid
