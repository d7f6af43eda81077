// In-place editing of a string tree: starting (EditNode, F2, a click after the edit
// delay), committing with Return, cancelling with Escape, leaving the box, Tab and the
// vertical edit mode, and the box's size rules. A screenshot shows the editor.
#include "../stringtree/StringTreeFixture.h"

#include "treegrid/extras/StringEditLink.h"
#include "tests/support/Shots.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace veltrum::grid {
namespace {

using testing::TextTree;

struct EditFixture : TextTree {
  EditFixture() {
    Build("Apple,Banana,Cherry");
    auto& options = tree.TreeOptions();
    options.SetMiscOptions(options.MiscOptions() | toEditable);
    tree.OnEdited = [this](TBaseGridTree*, PGridNode, TColumnIndex) { ++edited; };
    tree.OnEditCancelled = [this](TBaseGridTree*, TColumnIndex) { ++cancelled; };
    tree.resize(300, 200);
    tree.show();
    QApplication::setActiveWindow(&tree);
    tree.setFocus();
  }
  TGTEdit* Editor() {
    auto link = std::dynamic_pointer_cast<TStringEditLink>(tree.EditLink());
    return link ? link->Edit() : nullptr;
  }
  QString TextOf(const char* name) { return tree.Text(nodes.at(name), NoColumn); }
  int edited = 0;
  int cancelled = 0;
};

TEST(InPlaceEdit, ReturnCommitsTheTypedText) {
  EditFixture f;
  ASSERT_TRUE(f.tree.EditNode(f.nodes["Banana"], NoColumn));
  TGTEdit* editor = f.Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->toPlainText(), "Banana");
  QTest::keyClicks(editor, "Blueberry");  // replaces the selected text
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(f.tree.IsEditing());
  EXPECT_EQ(f.TextOf("Banana"), "Blueberry");
  EXPECT_EQ(f.edited, 1);
  EXPECT_EQ(f.tree.EditLink(), nullptr);
}

TEST(InPlaceEdit, EscapeKeepsTheTextAndReportsTheCancel) {
  EditFixture f;
  ASSERT_TRUE(f.tree.EditNode(f.nodes["Apple"], NoColumn));
  QTest::keyClicks(f.Editor(), "Apricot");
  QTest::keyClick(f.Editor(), Qt::Key_Escape);
  EXPECT_FALSE(f.tree.IsEditing());
  EXPECT_EQ(f.TextOf("Apple"), "Apple");
  EXPECT_EQ(f.cancelled, 1);
  EXPECT_EQ(f.edited, 0);
}

TEST(InPlaceEdit, StartsOnlyWhereEditingIsAllowed) {
  EditFixture f;
  auto& options = f.tree.TreeOptions();
  options.SetMiscOptions(options.MiscOptions() | toReadOnly);
  EXPECT_FALSE(f.tree.EditNode(f.nodes["Apple"], NoColumn));
  options.SetMiscOptions(options.MiscOptions() & ~toReadOnly);
  f.tree.OnEditing = [&](TBaseGridTree*, PGridNode node, TColumnIndex, bool& allowed) {
    allowed = node != f.nodes["Cherry"];
  };
  EXPECT_FALSE(f.tree.EditNode(f.nodes["Cherry"], NoColumn));
  EXPECT_FALSE(f.tree.IsEditing());

  f.tree.SetFocusedNode(f.nodes["Apple"]);
  QTest::keyClick(f.tree.viewport(), Qt::Key_F2);
  EXPECT_TRUE(f.tree.IsEditing());
}

TEST(InPlaceEdit, LeavingTheBoxKeepsTheTextOnlyWithAutoAccept) {
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    EditFixture f;
    const TGTStringOptions options = f.tree.StringOptions();
    f.tree.SetStringOptions(accept ? options | toAutoAcceptEditChange : options & ~toAutoAcceptEditChange);
    ASSERT_TRUE(f.tree.EditNode(f.nodes["Cherry"], NoColumn));
    QTest::keyClicks(f.Editor(), "Cranberry");
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(f.Editor(), &out);
    EXPECT_FALSE(f.tree.IsEditing());
    EXPECT_EQ(f.TextOf("Cherry"), accept ? "Cranberry" : "Cherry");
  }
}

TEST(InPlaceEdit, VerticalEditMovesOnAndTabStopsAtTheEnd) {
  EditFixture f;
  f.tree.TreeOptions().EditOptions = toVerticalEdit;
  ASSERT_TRUE(f.tree.EditNode(f.nodes["Apple"], NoColumn));
  QTest::keyClick(f.Editor(), Qt::Key_Return);
  EXPECT_TRUE(f.tree.IsEditing());
  EXPECT_EQ(f.tree.FocusedNode(), f.nodes["Banana"]);

  f.tree.EndEditNode();
  ASSERT_TRUE(f.tree.EditNode(f.nodes["Cherry"], NoColumn));
  QTest::keyClick(f.Editor(), Qt::Key_Tab);  // the last node: no next edit
  EXPECT_FALSE(f.tree.IsEditing());
}

TEST(InPlaceEdit, AClickOnTheFocusedLabelEditsAfterTheDelay) {
  EditFixture f;
  f.tree.EditDelay = 10;
  f.tree.SetFocusedNode(f.nodes["Banana"]);
  f.tree.SetSelected(f.nodes["Banana"], true);
  const QPoint label = f.tree.GetDisplayRect(f.nodes["Banana"], NoColumn, true).center();
  QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, {}, label);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.tree.IsEditing(); }, 5000));
  EXPECT_EQ(f.Editor()->toPlainText(), "Banana");

  QApplication::processEvents();
  QTest::keyClicks(f.Editor(), "Blackberry jam");
  veltrum::testing::SaveTestShot(f.tree.grab().toImage(), QStringLiteral("in-place-editor.png"));
}

TEST(InPlaceEdit, MovingTheFocusOrSortingEndsTheEditKeepingTheText) {
  EditFixture f;
  ASSERT_TRUE(f.tree.EditNode(f.nodes["Apple"], NoColumn));
  QTest::keyClicks(f.Editor(), "Avocado");
  f.tree.SetFocusedNode(f.nodes["Cherry"]);
  EXPECT_FALSE(f.tree.IsEditing());
  EXPECT_EQ(f.TextOf("Apple"), "Avocado");

  ASSERT_TRUE(f.tree.EditNode(f.nodes["Banana"], NoColumn));
  QTest::keyClicks(f.Editor(), "Blueberry");
  f.tree.SortTree(NoColumn, sdAscending);
  EXPECT_FALSE(f.tree.IsEditing());
  EXPECT_EQ(f.TextOf("Banana"), "Blueberry");
}

TEST(InPlaceEdit, TheBoxIsAtLeast30WideAndStaysInsideTheTree) {
  EditFixture f;
  ASSERT_TRUE(f.tree.EditNode(f.nodes["Apple"], NoColumn));
  auto link = std::dynamic_pointer_cast<TStringEditLink>(f.tree.EditLink());
  link->SetBounds(QRect(10, 5, 12, 20));
  EXPECT_EQ(link->GetBounds().width(), 30);
  link->SetBounds(QRect(250, 5, 200, 20));
  EXPECT_EQ(link->GetBounds().right(), f.tree.ClientWidth() - 1);
  link->SetBounds(QRect(-5, 5, 50, 20));
  EXPECT_EQ(link->GetBounds().left(), 0);
}

TEST(InPlaceEdit, AnEditBoxNeedsALink) {
  try {
    TGTEdit edit(nullptr, nullptr);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Paramter Link must not be nil.");
  }
}

}  // namespace
}  // namespace veltrum::grid
