// Window-level reactions: focus loss ends panning and pending states; item queries.
#include "../view/ProgramTrees.h"

#include <QFocusEvent>
#include <QTest>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace veltrum::grid
