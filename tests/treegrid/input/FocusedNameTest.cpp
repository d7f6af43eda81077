// A focus the keyboard moves shows the focused row's name, however deep the row lies in
// a names column far wider than the pane; the pointer's focus leaves the rows in place.
#include "../view/ProgramTrees.h"

#include <QTest>

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

using testing::ProgramLayout;
using testing::ProgramTree;
using testing::ShowAt;

constexpr int kDepth = 200;
constexpr int kPaneWidth = 500;

class FocusedName : public ::testing::Test {
 protected:
  FocusedName() : tree(ProgramLayout::FolderTree) {}
  void SetUp() override {
    // A chain of folders, each inside the one before, with a file beside each: the
    // names column takes the deepest row's indentation and some room for its name.
    PGridNode parent = nullptr;
    for (int level = 0; level < kDepth; ++level) {
      parent = Add(parent, QStringLiteral("Level %1").arg(level));
      Add(parent, QStringLiteral("File %1").arg(level));
    }
    tree.FullExpand();
    tree.Header().Columns()[0].SetWidth(kDepth * tree.Indent() + 200);
    ShowAt(tree, kPaneWidth, 300);
    tree.setFocus();
  }
  PGridNode Add(PGridNode parent, const QString& text) {
    PGridNode node = tree.AddChild(parent);
    *tree.GetNodeData<int>(node) = static_cast<int>(tree.Texts.size());
    tree.Texts.push_back(text);
    return node;
  }
  void Key(Qt::Key key, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(&tree, key);
  }
  // Where the focused row's name begins, in the pane.
  int NameLeft() { return tree.GetDisplayRect(tree.FocusedNode(), 0, true).left(); }
  // The name begins in the pane with room to be read there.
  void ExpectNameInView(const char* after) {
    SCOPED_TRACE(after);
    ASSERT_NE(tree.FocusedNode(), nullptr);
    EXPECT_GE(NameLeft(), 0);
    EXPECT_LE(NameLeft() + 100, tree.ClientWidth());
  }
  ProgramTree tree;
};

TEST_F(FocusedName, KeyboardFocusBringsTheNameIntoViewDownAndBack) {
  Key(Qt::Key_End);  // the file beside the deepest folder
  ExpectNameInView("End");
  EXPECT_LT(tree.OffsetY(), 0);
  EXPECT_GT(tree.EffectiveOffsetX(), kDepth * tree.Indent() - kPaneWidth);
  Key(Qt::Key_Up, 2);  // the file one level up
  ExpectNameInView("Up");
  Key(Qt::Key_Left);  // its folder
  ExpectNameInView("Left to the folder");
  Key(Qt::Key_Home);
  ExpectNameInView("Home");
  EXPECT_EQ(tree.EffectiveOffsetX(), 0) << "a top row shows its tree lines";
  Key(Qt::Key_Down, 4);
  EXPECT_EQ(tree.EffectiveOffsetX(), 0) << "a shallow row whose name is in view moves nothing";
  EXPECT_EQ(tree.CheckInvariants(), "");
}

// Right on a row without children scrolls sideways and keeps the focus; the next move of
// the focus brings the row's name back into view.
TEST_F(FocusedName, ARowScrolledSidewaysByRightComesBackWithTheNextMove) {
  Key(Qt::Key_Home);
  Key(Qt::Key_Down);  // "File 0", beside the first folder
  PGridNode file = tree.FocusedNode();
  ASSERT_FALSE(tree.HasChildren(file));
  Key(Qt::Key_Right, 3);
  EXPECT_EQ(tree.FocusedNode(), file);
  EXPECT_EQ(tree.EffectiveOffsetX(), 3 * tree.Header().Columns().GetScrollWidth());
  Key(Qt::Key_Up);
  EXPECT_EQ(tree.EffectiveOffsetX(), 0);
}

TEST_F(FocusedName, AClickFocusesWithoutScrollingSideways) {
  Key(Qt::Key_End);
  const int offset = tree.EffectiveOffsetX();
  PGridNode above = tree.GetPreviousVisible(tree.GetPreviousVisible(tree.FocusedNode()));
  const QRect row = tree.GetDisplayRect(above, 0, false);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(kPaneWidth / 2, row.center().y()));
  EXPECT_EQ(tree.FocusedNode(), above);
  EXPECT_EQ(tree.EffectiveOffsetX(), offset);
}

TEST_F(FocusedName, AFocusSetByTheProgramShowsTheName) {
  PGridNode deepest = tree.GetLastVisible();
  tree.SetFocusedNode(deepest->Parent);
  ExpectNameInView("set");
}

}  // namespace
}  // namespace veltrum::grid
