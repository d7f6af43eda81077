// Keyboard input on the program's trees, driven by QTest::keyClick offscreen.
#include "../view/ProgramTrees.h"
#include "platform/toolkit/ApplicationHelp.h"

#include <QTest>

#include <set>

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

using testing::ProgramLayout;
using testing::ProgramTree;
using testing::ShowAt;

class Keyboard : public ::testing::Test {
 protected:
  explicit Keyboard(ProgramLayout layout = ProgramLayout::FolderTree) : tree(layout) {}
  void SetUp() override {
    tree.AddRows(30, 2);
    ShowAt(tree, 500, 300);
  }
  PGridNode Row(int i) {
    PGridNode n = tree.GetFirstVisible();
    while (i-- > 0) n = tree.GetNextVisible(n);
    return n;
  }
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    int i = 0;
    for (PGridNode n = tree.GetFirstVisible(); n; n = tree.GetNextVisible(n), ++i)
      if (tree.Selected(n)) rows.push_back(i);
    return rows;
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(&tree, key, mods);
  }
  ProgramTree tree;
};

TEST_F(Keyboard, DownWithoutFocusSelectsTheFirstNode) {
  Key(Qt::Key_Down);
  EXPECT_EQ(tree.FocusedNode(), Row(0));
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0}));
}

TEST_F(Keyboard, ShiftArrowsGrowAndShrinkTheRange) {
  tree.SetSelected(Row(2), true);
  tree.SetFocusedNode(Row(2));
  Key(Qt::Key_Down, Qt::ShiftModifier, 3);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3, 4, 5}));
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3, 4}));
  Key(Qt::Key_Down);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{5}));
  Key(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(SelectedRows().size(), 25u);  // rows 5..29
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST_F(Keyboard, LeftCollapsesThenFocusesTheParent) {
  PGridNode parent = Row(1);
  tree.SetExpanded(parent, true);
  tree.SetFocusedNode(parent);
  Key(Qt::Key_Right);  // expanded already: to the first child
  EXPECT_EQ(tree.FocusedNode(), tree.GetFirstChild(parent));
  Key(Qt::Key_Left);
  EXPECT_EQ(tree.FocusedNode(), parent);
  Key(Qt::Key_Left);
  EXPECT_FALSE(tree.Expanded(parent));
  Key(Qt::Key_Right);
  EXPECT_TRUE(tree.Expanded(parent));
}

TEST_F(Keyboard, CtrlArrowsAndPagesScrollWithoutMovingTheFocus) {
  tree.SetFocusedNode(Row(0));
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(tree.OffsetY(), -static_cast<int>(tree.DefaultNodeHeight()));
  Key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(tree.OffsetY(), 0);
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(tree.OffsetY(), -tree.viewport()->height());
  EXPECT_EQ(tree.FocusedNode(), Row(0));
}

TEST_F(Keyboard, NumericPadExpandsAndCollapses) {
  tree.SetFocusedNode(Row(3));
  Key(Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_FALSE(tree.Expanded(Row(3)));
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_TRUE(tree.Expanded(Row(3)));
  Key(Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_FALSE(tree.Expanded(Row(3)));
  Key(Qt::Key_Asterisk, Qt::KeypadModifier);
  EXPECT_TRUE(tree.Expanded(Row(3)));
}

TEST_F(Keyboard, KeyActionCanSwallowKeys) {
  tree.OnKeyAction = [](TBaseGridTree*, int&, Qt::KeyboardModifiers&, bool& doDefault) { doDefault = false; };
  Key(Qt::Key_Down, {}, 2);
  EXPECT_EQ(tree.FocusedNode(), nullptr);
}

TEST_F(Keyboard, CtrlASelectsAllVisibleOnlyWithMultiSelect) {
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(tree.SelectedCount(), 30u);
  ProgramTree types(ProgramLayout::FileTypes);
  types.AddRows(5);
  ShowAt(types, 300, 200);
  QTest::keyClick(&types, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(types.SelectedCount(), 0u);
}

// F1 asks the focused node, then its parents, for a help context; without one it takes
// the first context of the tree and its parent controls, and opens the application's
// help with it. Without a handler F1 asks nothing.
TEST_F(Keyboard, F1OpensTheApplicationHelpForTheNodesContext) {
  std::vector<int> opened;
  toolkit::SetApplicationHelpHandler([&](int context) {
    opened.push_back(context);
    return true;
  });
  QWidget form;
  toolkit::SetHelpContext(form, 9);
  tree.setParent(&form);
  tree.show();
  ShowAt(form, 500, 300);
  PGridNode child = tree.GetFirstChild(Row(0));
  std::vector<PGridNode> asked;
  tree.OnGetHelpContext = [&](TBaseGridTree*, PGridNode node, TColumnIndex, int& context) {
    asked.push_back(node);
    if (node == Row(0)) context = 42;
  };
  tree.SetFocusedNode(child);
  Key(Qt::Key_F1);
  tree.OnGetHelpContext = [](TBaseGridTree*, PGridNode, TColumnIndex, int&) {};
  Key(Qt::Key_F1);  // no node's context: the form's
  toolkit::SetHelpContext(tree, 7);
  Key(Qt::Key_F1);  // the tree's own before its form's
  toolkit::SetHelpContext(tree, 0);
  toolkit::SetHelpContext(form, 0);
  Key(Qt::Key_F1);  // no context anywhere: no help
  tree.OnGetHelpContext = nullptr;
  toolkit::SetHelpContext(tree, 7);
  Key(Qt::Key_F1);  // no handler: F1 is not the tree's
  tree.setParent(nullptr);
  toolkit::SetApplicationHelpHandler(nullptr);
  EXPECT_EQ(asked, (std::vector<PGridNode>{child, Row(0)}));
  EXPECT_EQ(opened, (std::vector<int>{42, 9, 7}));
}

TEST_F(Keyboard, TabLeavesTheTreeUnlessWantTabs) {
  QWidget window;
  ProgramTree inner(ProgramLayout::FileList);
  inner.setParent(&window);
  QWidget other(&window);
  other.setFocusPolicy(Qt::StrongFocus);
  other.move(0, 250);
  ShowAt(window, 400, 300);
  inner.setFocus();
  QTest::keyClick(&inner, Qt::Key_Tab);
  EXPECT_FALSE(inner.hasFocus());
  inner.WantTabs = true;
  inner.setFocus();
  QTest::keyClick(&inner, Qt::Key_Tab);
  EXPECT_TRUE(inner.hasFocus());
}

// A grid whose cells in the columns named are empty: with auto-spanning columns they
// belong to the text on their left, so the keyboard's column moves pass over them.
TEST(KeyboardGrid, ColumnMovesPassOverSpannedCells) {
  struct Case {
    const char* name;
    Qt::Key key;
    TColumnIndex from;
    std::set<TColumnIndex> empty;
    TColumnIndex to;
  };
  const Case cases[] = {
      {"Left over one", Qt::Key_Left, 3, {2}, 1},
      {"Left over two", Qt::Key_Left, 3, {1, 2}, 0},
      {"Left to a full cell", Qt::Key_Left, 2, {3}, 1},
      {"End back from the span", Qt::Key_End, 0, {2, 3}, 1},
      {"End on a full cell", Qt::Key_End, 0, {2}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGridDrawTree tree;
    for (int i = 0; i < 4; ++i) tree.Header().Columns().Add()->SetWidth(80);
    tree.Header().SetOptions(tree.Header().Options() | hoVisible);
    auto& options = tree.TreeOptions();
    options.SetMiscOptions(options.MiscOptions() | toGridExtensions);
    options.SetSelectionOptions((options.SelectionOptions() | toExtendedFocus) & ~toFullRowSelect);
    options.SetAutoOptions(options.AutoOptions() | toAutoSpanColumns);
    tree.OnGetCellIsEmpty = [&](TBaseGridTree*, PGridNode, TColumnIndex column, bool& isEmpty) {
      isEmpty = c.empty.count(column) > 0;
    };
    for (int i = 0; i < 3; ++i) tree.AddChild(nullptr);
    ShowAt(tree, 400, 200);
    tree.SetFocusedNodeAndColumn(tree.GetFirst(), c.from);
    QTest::keyClick(&tree, c.key);
    EXPECT_EQ(tree.FocusedColumn(), c.to);
  }
}

}  // namespace
}  // namespace veltrum::grid
